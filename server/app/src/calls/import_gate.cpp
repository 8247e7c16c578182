/*
 * Limits how many passes are held at once through one process-wide counter: enter() takes a place
 * or throws Busy, and destroying the Pass returns it.
 */
#include "dzr/server/calls/import_gate.hpp"

#include <atomic>

#include "dzr/server/calls/call_context.hpp"

namespace dzr::server {

namespace {

std::atomic<std::size_t> running{0};

}  // namespace

ImportGate::Pass::~Pass() {
  if (held_) running.fetch_sub(1);
}

ImportGate::Pass ImportGate::enter() {
  std::size_t now = running.load();
  do {
    // A failed exchange reloads now, so the limit is checked again on every retry.
    if (now >= kMaxRunning) throw Busy(kBusyMessage);
  } while (!running.compare_exchange_weak(now, now + 1));
  return Pass();
}

}  // namespace dzr::server
