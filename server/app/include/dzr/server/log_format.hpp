// The log's lines as JSON objects (--log-format json), one a line, for journald and collectors.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>

#include "dzr/transport/http_server.hpp"

namespace dzr::server {

/// {"time":"2024-05-01T12:34:56.789Z","level":…,"message":…} and the fields after those.
std::string jsonLogLine(std::chrono::system_clock::time_point time, std::string_view level,
                        std::string_view message, const boost::json::object& fields = {});

/// The level of one of the server's plain lines: "warning" for those that say so, else "info".
std::string_view levelOf(std::string_view line);

/// A call's line: method, status, duration in milliseconds and user id; never a token or body.
std::string jsonCallLine(std::chrono::system_clock::time_point time,
                         const transport::CallRecord& call);

}  // namespace dzr::server
