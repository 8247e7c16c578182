/*
 * Defines the errors the client reports and the text they show. Each subclass fixes its kind,
 * message and status code and passes them to ClientError, which composes the text once at
 * construction. AppException supplies its own text instead. describeError turns a captured
 * exception back into a string.
 */
#include "dzr/client/errors.hpp"

#include <utility>

namespace dzr::client {

namespace {

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(kSpace);
  // Empty or all-blank text ends here, before npos could enter the length calculation below.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

constexpr std::string_view nameOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::appException:
      return "AppException";
    case ErrorKind::badRequest:
      return "ClientBadRequest";
    case ErrorKind::unauthorized:
      return "ClientUnauthorized";
    case ErrorKind::forbidden:
      return "ClientForbidden";
    case ErrorKind::notFound:
      return "ClientNotFound";
    case ErrorKind::internalServerError:
      return "ClientInternalServerError";
    case ErrorKind::unknownHttpError:
      return "ClientUnknownHttpError";
    case ErrorKind::networkError:
      return "ClientNetworkError";
    case ErrorKind::methodStream:
      return "MethodStreamError";
  }
  // Reached only by a value outside the cases above. Without a default label, compilers can warn
  // when a new kind has no case.
  return "ClientError";
}

// notFound with "Not found" and 404 gives "ClientNotFound: Not found, statusCode: 404". The
// message is trimmed in this text only, not in message_.
std::string genericText(ErrorKind kind, std::string_view message, std::optional<int> statusCode) {
  std::string text(nameOf(kind));
  text += ": ";
  text += trimmed(message);
  if (statusCode) text += ", statusCode: " + std::to_string(*statusCode);
  return text;
}

}  // namespace

// text_ is built from the members because message has been moved from by then. This relies on
// text_ being declared after the other three in the class.
ClientError::ClientError(ErrorKind kind, std::string message, std::optional<int> statusCode)
    : kind_(kind),
      message_(std::move(message)),
      statusCode_(statusCode),
      text_(genericText(kind_, message_, statusCode_)) {}

ClientError::ClientError(ErrorKind kind, std::string message, std::string text,
                         std::optional<int> statusCode)
    : kind_(kind), message_(std::move(message)), statusCode_(statusCode), text_(std::move(text)) {}

std::string_view ClientError::kindName() const noexcept {
  return nameOf(kind_);
}

// The base is initialised first, so message and toString are read before exception is moved into
// exception_.
AppException::AppException(dzr::AppException exception, std::optional<int> status)
    : ClientError(ErrorKind::appException, exception.message, dzr::toString(exception), status),
      exception_(std::move(exception)) {}

ClientBadRequest::ClientBadRequest(std::string_view body)
    : ClientError(ErrorKind::badRequest,
                  body.empty() ? std::string("Bad request") : "Bad request: " + std::string(body),
                  400) {}

ClientUnauthorized::ClientUnauthorized()
    : ClientError(ErrorKind::unauthorized, "Unauthorized", 401) {}

ClientForbidden::ClientForbidden() : ClientError(ErrorKind::forbidden, "Forbidden", 403) {}

ClientNotFound::ClientNotFound() : ClientError(ErrorKind::notFound, "Not found", 404) {}

ClientInternalServerError::ClientInternalServerError()
    : ClientError(ErrorKind::internalServerError, "Internal server error", 500) {}

// An empty body leaves the message ending in a space, which trimming removes from the text.
ClientUnknownHttpError::ClientUnknownHttpError(int statusCode, std::string_view body)
    : ClientError(ErrorKind::unknownHttpError, "Unknown error, data: " + std::string(body),
                  statusCode) {}

// No status code is passed, so the text has no statusCode suffix.
ClientNetworkError::ClientNetworkError(std::string message)
    : ClientError(ErrorKind::networkError, std::move(message)) {}

ClientNetworkError ClientNetworkError::httpLayer(std::string_view failure) {
  return ClientNetworkError("Unknown server response code. (" + std::string(failure) + ")");
}

ClientNetworkError ClientNetworkError::timedOut(std::string_view failure) {
  return ClientNetworkError("Request timed out. (" + std::string(failure) + ")");
}

MethodStreamError::MethodStreamError(std::string message)
    : ClientError(ErrorKind::methodStream, std::move(message)) {}

std::string describeError(const std::exception_ptr& error) {
  // A null pointer must be caught here, as it can't be rethrown.
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const ClientError& e) {
    return e.toString();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown failure";
  }
}

}  // namespace dzr::client
