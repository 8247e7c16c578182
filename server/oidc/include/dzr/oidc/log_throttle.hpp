#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace dzr::oidc {

// Lets through at most one log line per kind and interval, so that a flood of
// refusals (an outage, a client retrying a bad token) costs one line a second
// instead of one per request. The next line let through for a kind says how
// many of that kind were held back. Thread-safe.
//
//   static LogThrottle throttle;
//   if (auto line = throttle.admit("token refused", reason)) log(*line);
class LogThrottle {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Now = std::function<TimePoint()>;

  explicit LogThrottle(std::chrono::steady_clock::duration interval = std::chrono::seconds(1),
                       Now now = {})
      : interval_(interval), now_(std::move(now)) {}

  // The line to write, or nullopt when it is to be suppressed. `kind` is a
  // fixed label ("key set fetch failed"), never text taken from a request.
  std::optional<std::string> admit(std::string_view kind, std::string_view line) {
    const TimePoint t = now_ ? now_() : std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    auto [it, first] = kinds_.try_emplace(std::string(kind));
    State& state = it->second;
    // A clock that went backwards lets the line through rather than muting the kind.
    if (!first && t >= state.last && t - state.last < interval_) {
      ++state.suppressed;
      return std::nullopt;
    }
    state.last = t;
    std::string out(line);
    if (state.suppressed > 0) {
      out += " (" + std::to_string(state.suppressed) + " more like this suppressed)";
      state.suppressed = 0;
    }
    return out;
  }

  // admit() and hand the result to `sink`.
  void log(std::string_view kind, std::string_view line,
           const std::function<void(std::string_view)>& sink) {
    if (!sink) return;
    if (auto out = admit(kind, line)) sink(*out);
  }

 private:
  struct State {
    TimePoint last{};
    std::size_t suppressed = 0;
  };
  const std::chrono::steady_clock::duration interval_;
  const Now now_;
  std::mutex mutex_;
  std::map<std::string, State, std::less<>> kinds_;
};

}  // namespace dzr::oidc
