#pragma once

// Live method streams: what the WebSocket front hands to the application, and what the
// application gets back to push messages on an opened stream. No Beast/Asio here.

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dzr::transport {

// The "res" of an "omsr" frame.
enum class OpenResult {
  success,
  endpointNotFound,
  authenticationFailed,
  authorizationDeclined,
  invalidArguments,
};

// The wire name ("success", "endpointNotFound", ...).
std::string_view toString(OpenResult result);

// A client's "omsc", already checked by the transport: "args" is a JSON object and no
// input streams were asked for.
struct StreamOpen {
  std::string endpoint;           // "en"
  std::string method;             // "m"
  std::string connectionId;       // "cid", the client's id of this stream
  boost::json::object arguments;  // "args", parsed
  std::optional<std::string>
      bearerToken;  // from "auth" ("Bearer <token>"); none when absent or malformed
  std::string remoteAddress;
};

// The server end of one opened stream. Thread-safe: any thread may call send() and close(),
// and neither ever waits for the network. The transport keeps the object alive for as long as
// someone holds it; after the stream has ended both calls do nothing.
class StreamSink {
 public:
  virtual ~StreamSink() = default;

  // Queues an "msm" frame whose "o" is `wrappedPayload` (the {"className","data"} object).
  // Returns false when the event was dropped because the stream or its connection has ended.
  // A connection whose outgoing queue overflows (a slow or dead client) is closed, which ends
  // all of its streams. Events sent before the open has been answered are held back and
  // follow the "omsr".
  virtual bool send(const boost::json::value& wrappedPayload) = 0;

  // Ends the stream from our side: sends "cmsc" with "cr" = "done" and releases its handle.
  virtual void close() = 0;

  // Ends the stream with a refusal: sends "msse" whose "ex" is `wrappedException` (the
  // {"className","data"} object) and releases its handle. The connection stays open. Called
  // before the open has been answered, it takes effect right after the "omsr" (as close()).
  virtual void fail(const boost::json::value& wrappedException) = 0;
};

// Whatever keeps a stream's subscription alive. The transport destroys it when the stream
// ends for any reason (client "cmsc", StreamSink::close(), connection closed, server stopped).
// It is destroyed on an I/O thread: its destructor must be short and must not wait for
// anything that could itself be waiting on a StreamSink call.
class StreamHandle {
 public:
  virtual ~StreamHandle() = default;
};

// A handle that runs `onRelease` when destroyed.
std::unique_ptr<StreamHandle> makeStreamHandle(std::function<void()> onRelease);

struct OpenOutcome {
  OpenResult result = OpenResult::endpointNotFound;
  std::unique_ptr<StreamHandle> handle;  // used only with success; may be empty

  static OpenOutcome accepted(std::unique_ptr<StreamHandle> handle = nullptr) {
    return {OpenResult::success, std::move(handle)};
  }
  static OpenOutcome refused(OpenResult result) { return {result, nullptr}; }
};

// Implemented by the application. open() runs on the worker pool and may block (token
// verification, database). It may keep `sink` (for instance in a subscription registry that
// `handle` removes it from) and may already send on it before returning. An exception thrown
// from open() is logged (its type only) and answered with "invalidArguments", the nearest of
// the results the protocol has. Under load (work queue full, or the opening waited for a worker
// longer than ServerOptions::callDeadline) the transport answers "authorizationDeclined"
// without calling open().
class StreamOpener {
 public:
  virtual ~StreamOpener() = default;
  virtual OpenOutcome open(const StreamOpen& request, std::shared_ptr<StreamSink> sink) = 0;
};

}  // namespace dzr::transport
