// When a location's change events go out. Fields that save on every keystroke change a location
// many times a second, and every screen there reloads on every event: the first change of a
// burst goes out at once, the ones that follow within the window are folded into one event at
// its end. The last change is never left without an event after it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace dzr::server {

class Coalescer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Coalescer(Clock::duration window) : window_(window) {}

  /// A change at the location: true when its event goes out now, which opens a window; false
  /// when it is folded into the end of the open window (see due()).
  bool changed(std::int64_t locationId, Clock::time_point now) {
    Window& w = windows_[locationId];
    if (now < w.end) {
      w.folded = true;
      return false;
    }
    w = {.end = now + window_};
    return true;
  }

  /// The locations whose window has ended with changes folded into it: their event goes out
  /// now, which opens a new window (a change right after it is folded again, not lost).
  std::vector<std::int64_t> due(Clock::time_point now) {
    std::vector<std::int64_t> out;
    for (auto it = windows_.begin(); it != windows_.end();) {
      Window& w = it->second;
      if (now < w.end) {
        ++it;
      } else if (w.folded) {
        out.push_back(it->first);
        w = {.end = now + window_};
        ++it;
      } else {
        it = windows_.erase(it);  // quiet: the next change goes out at once
      }
    }
    return out;
  }

  /// When the first window with folded changes ends.
  std::optional<Clock::time_point> nextDue() const {
    std::optional<Clock::time_point> first;
    for (const auto& [locationId, w] : windows_) {
      if (w.folded && (!first || w.end < *first)) first = w.end;
    }
    return first;
  }

 private:
  struct Window {
    Clock::time_point end;  // of the open window
    bool folded = false;    // changes wait for the window's end
  };
  Clock::duration window_;
  std::unordered_map<std::int64_t, Window> windows_;
};

}  // namespace dzr::server
