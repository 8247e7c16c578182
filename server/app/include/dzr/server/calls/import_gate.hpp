// How many spreadsheet imports this server runs at once: each may hold a few hundred megabytes
// while it reads its file, so a third is asked to come back a little later. An import counts
// from its call's head on, before its file is sent (CallService).
#pragma once

#include <cstddef>

namespace dzr::server {

class ImportGate {
 public:
  static constexpr std::size_t kMaxRunning = 2;
  static constexpr const char* kBusyMessage =
      "Er lopen al twee imports. Probeer het over een minuut opnieuw.";

  /// One running import; the place is free again when it goes.
  class Pass {
   public:
    Pass(Pass&& other) noexcept : held_(other.held_) { other.held_ = false; }
    Pass& operator=(Pass&&) = delete;
    ~Pass();

   private:
    friend class ImportGate;
    Pass() = default;
    bool held_ = true;
  };

  /// A place for one import, or Busy (answered 503) when `kMaxRunning` already run.
  static Pass enter();
};

}  // namespace dzr::server
