#pragma once
// The ways a call or a live stream can fail. Every failure is an exception that travels to
// whoever started the action (through QFuture or the stream's ended signal); nothing here
// retries.

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "dzr/protocol/models.hpp"

namespace dzr::client {

enum class ErrorKind {
  appException,         // the server refused with a message meant for the user
  badRequest,           // 400
  unauthorized,         // 401
  forbidden,            // 403
  notFound,             // 404
  internalServerError,  // 500
  unknownHttpError,     // any other status but 200
  networkError,         // no usable answer: connection, HTTP layer or time-out
  methodStream,         // the live-stream connection failed or was closed under a stream
};

/// Base of every client-side failure. what() is the text form, toString().
class ClientError : public std::exception {
 public:
  ErrorKind kind() const noexcept { return kind_; }
  /// "ClientBadRequest", "AppException", "MethodStreamError", …
  std::string_view kindName() const noexcept;
  const std::string& message() const noexcept { return message_; }
  /// The HTTP status for the kinds that carry one.
  std::optional<int> statusCode() const noexcept { return statusCode_; }
  /// "<kind>: <message trimmed>", plus ", statusCode: <n>" when there is a code.
  const std::string& toString() const noexcept { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

 protected:
  ClientError(ErrorKind kind, std::string message, std::optional<int> statusCode = std::nullopt);
  /// For kinds whose text form is not the generic one.
  ClientError(ErrorKind kind, std::string message, std::string text,
              std::optional<int> statusCode = std::nullopt);

 private:
  ErrorKind kind_;
  std::string message_;
  std::optional<int> statusCode_;
  std::string text_;
};

/// The server's business error; message() is Dutch text shown to the user unchanged.
/// Text form "AppException(message: …)".
class AppException : public ClientError {
 public:
  /// status: the HTTP status it came with (a refusal 400 or 403, 409 when the value the call
  /// expected was changed meanwhile, 503 when the server is busy); none on a live stream.
  explicit AppException(dzr::AppException exception, std::optional<int> status = std::nullopt);
  const dzr::AppException& exception() const noexcept { return exception_; }
  /// With a 409: the value stored now and who set it, for showing beside the caller's own.
  const std::optional<ChangeConflict>& conflict() const noexcept { return exception_.conflict; }

 private:
  dzr::AppException exception_;
};

/// "Bad request", or "Bad request: " + the body when there is one.
class ClientBadRequest : public ClientError {
 public:
  explicit ClientBadRequest(std::string_view body = {});
};

class ClientUnauthorized : public ClientError {
 public:
  ClientUnauthorized();
};

class ClientForbidden : public ClientError {
 public:
  ClientForbidden();
};

class ClientNotFound : public ClientError {
 public:
  ClientNotFound();
};

class ClientInternalServerError : public ClientError {
 public:
  ClientInternalServerError();
};

/// Any status but 200 without a kind of its own: "Unknown error, data: " + the body.
class ClientUnknownHttpError : public ClientError {
 public:
  ClientUnknownHttpError(int statusCode, std::string_view body);
};

/// No usable answer. Use the factories for the fixed message forms.
class ClientNetworkError : public ClientError {
 public:
  /// A connection failure, with the failure's own text.
  explicit ClientNetworkError(std::string message);
  /// The HTTP layer failed: "Unknown server response code. (…)".
  static ClientNetworkError httpLayer(std::string_view failure);
  /// "Request timed out. (…)".
  static ClientNetworkError timedOut(std::string_view failure);
};

/// A live stream ended because its connection failed or closed, or because the server
/// ended it with an error.
class MethodStreamError : public ClientError {
 public:
  explicit MethodStreamError(std::string message);
};

/// The text form of any failure: toString() for client errors, what() for other exceptions.
std::string describeError(const std::exception_ptr& error);

}  // namespace dzr::client
