/*
 * Builds the server's log lines as single JSON objects. Both the plain message lines and the lines
 * about finished calls go through jsonLogLine, so they share the leading keys time, level and
 * message; levelOf picks a level for text that carries none of its own. Nothing here keeps state
 * between calls.
 */
#include "dzr/server/log_format.hpp"

#include <cstdio>
#include <ctime>

#include <boost/json/serialize.hpp>

namespace dzr::server {

namespace {

std::string rfc3339(std::chrono::system_clock::time_point time) {
  // Rounded down once, so that the seconds and the milliseconds come from the same value: 1.9996 s
  // gives second 1 and 999 ms, never a carry into second 2.
  const auto ms = std::chrono::floor<std::chrono::milliseconds>(time);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(ms);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms.time_since_epoch().count() % 1000));
  return buffer;
}

// Lines may quote what a client sent; JSON must be valid UTF-8, so other bytes become U+FFFD.
std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte such as
    // 0x80 matches none and gives 0.
    std::size_t length = c < 0x80           ? 1
                         : (c >> 5) == 0x6  ? 2
                         : (c >> 4) == 0xE  ? 3
                         : (c >> 3) == 0x1E ? 4
                                            : 0;
    // The size check must come before the loop below, which reads up to length bytes ahead.
    bool valid = length > 0 && i + length <= text.size() && !(c == 0xC0 || c == 0xC1 || c > 0xF4);
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    }
    if (valid) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so readable text after a broken sequence survives: 0xC3 followed
      // by "A" becomes U+FFFD and "A".
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string jsonLogLine(std::chrono::system_clock::time_point time, std::string_view level,
                        std::string_view message, const boost::json::object& fields) {
  boost::json::object line;
  line["time"] = rfc3339(time);
  line["level"] = level;
  line["message"] = validUtf8(message);
  // Copied as they are: the caller cleans the strings, and a field named like one of the keys
  // above replaces it.
  for (const auto& field : fields) line[field.key()] = field.value();
  return boost::json::serialize(line);
}

std::string_view levelOf(std::string_view line) {
  if (line.starts_with("warning: ")) return "warning";
  // The server's lines about trouble say so in these words.
  for (const std::string_view trouble :
       {"failed", "cannot ", "not ready", "refused", "gave up", "unreachable", "unexpected"}) {
    if (line.find(trouble) != std::string_view::npos) return "warning";
  }
  return "info";
}

std::string jsonCallLine(std::chrono::system_clock::time_point time,
                         const transport::CallRecord& call) {
  boost::json::object fields{
      {"endpoint", validUtf8(call.endpoint)},
      {"method", validUtf8(call.method)},
      {"status", call.status},
  };
  fields["user_id"] = call.userId ? boost::json::value(*call.userId) : boost::json::value(nullptr);
  std::string line = jsonLogLine(time, call.status >= 500 ? "error" : "info", "call", fields);
  // Written by hand: Boost.JSON writes every double with an exponent ("1.372E0").
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(call.duration).count();
  char ms[32];
  // The padding keeps the fraction right: 1005 µs gives "1.005", not "1.5".
  std::snprintf(ms, sizeof ms, "%lld.%03lld", static_cast<long long>(us / 1000),
                static_cast<long long>(us % 1000));
  line.pop_back();  // the closing brace
  line += ",\"duration_ms\":";
  line += ms;
  line += '}';
  return line;
}

}  // namespace dzr::server
