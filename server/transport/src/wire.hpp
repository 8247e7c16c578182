#pragma once

// Plain helpers of the HTTP and WebSocket front that need no Beast: request targets, the
// Authorization header, and the JSON frames of the method-stream protocol.

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <dzr/transport/method_stream.hpp>

namespace dzr::transport::wire {

// "Bearer <token>" with the scheme in any case and one or more spaces before a token of
// printable, space-free characters. Anything else gives none.
std::optional<std::string> bearerToken(std::string_view authorization);

// Whether an Accept-Encoding value (all its header lines joined by commas) takes gzip: "gzip"
// or "x-gzip" listed with a q above 0, or else "*" with a q above 0. Names ignore case; a
// malformed q counts as 0.
bool acceptsGzip(std::string_view acceptEncoding);

// The path of a request target, without the query.
std::string_view pathOf(std::string_view target);

struct CallTarget {
  std::string endpoint;
  std::string method;  // empty for "/{endpoint}"
};

// "/{endpoint}/{method}" or "/{endpoint}" with names of 1 to 100 characters [A-Za-z0-9_].
std::optional<CallTarget> parseCallTarget(std::string_view path);

// Text from elsewhere made fit for one log line: control characters become spaces and it is
// cut at `max` bytes.
std::string forLog(std::string_view text, std::size_t max = 200);

// How a caught exception is named in the log: its type only. Its message may quote the request
// (arguments, tokens), which the log never holds.
std::string describeException(const std::exception& e);

// ---- method-stream frames ----

enum class FrameType { ping, pong, omsc, omsr, msm, msse, cmsc, brm };

struct Frame {
  FrameType type = FrameType::ping;
  std::string en, m, cid;
  std::optional<std::string> p;
  // "omsc"
  std::optional<std::string> args;  // none when missing or not a string
  std::vector<std::string> inputStreams;
  std::optional<std::string> auth;
  bool cancelledWithError = false;  // "cmsc" with "cr" = "error"
};

// None for anything that is not a well-formed frame: not JSON, not an object, an unknown
// "type", a missing "data" object, or (for "omsc", "msm", "msse", "cmsc") a missing text
// "en", "m" or "cid", or a "cr" other than "done"/"error".
std::optional<Frame> parseFrame(std::string_view text);

// The stream key: cid, en and m joined by ':'.
std::string streamKey(std::string_view cid, std::string_view en, std::string_view m);

std::string pingFrame();
std::string pongFrame();
std::string brmFrame(std::string_view rawRequest);
std::string omsrFrame(std::string_view cid, OpenResult result, std::string_view en,
                      std::string_view m);
std::string cmscFrame(std::string_view en, std::string_view m, std::string_view cid, bool error,
                      const std::optional<std::string>& p = std::nullopt);
// "msse": the stream ends with `wrappedException` (the {"className","data"} object) as "ex".
std::string msseFrame(std::string_view en, std::string_view m, std::string_view cid,
                      const boost::json::value& wrappedException);
// An "msm" frame is this prefix, the serialized payload and "}}".
std::string msmPrefix(std::string_view en, std::string_view m, std::string_view cid);

}  // namespace dzr::transport::wire
