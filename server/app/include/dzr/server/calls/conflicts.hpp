// The refusal of a change whose caller saw another value than the stored one: a state-setting
// method's `expected`. Queued taps that went out late must not overwrite a colleague unasked.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "dzr/protocol/change_log_rules.hpp"
#include "dzr/protocol/models.hpp"
#include "dzr/server/calls/call_context.hpp"
#include "dzr/server/calls/change_log.hpp"

namespace dzr::server {

/// Someone changed the state meanwhile: answered 409 with an AppException that carries the
/// conflict. Nothing of the call is stored.
class ChangedMeanwhile : public std::runtime_error {
 public:
  ChangedMeanwhile(const std::string& message, ChangeConflict conflict)
      : std::runtime_error(message), conflict_(std::move(conflict)) {}
  const ChangeConflict& conflict() const noexcept { return conflict_; }

 private:
  ChangeConflict conflict_;
};

/// Where a state is kept, as the change log names it.
struct StatePlace {
  std::int64_t locationId = 0;
  std::string_view entityType;
  std::int64_t entityId = 0;
  std::string_view field;
  std::optional<std::int64_t> itemId = {};
};

/// A field of a booking, or of one line of it.
inline StatePlace bookingField(std::int64_t locationId, std::int64_t bookingId,
                               std::string_view field, std::optional<std::int64_t> itemId = {}) {
  return {.locationId = locationId,
          .entityType = kBookingEntity,
          .entityId = bookingId,
          .field = field,
          .itemId = itemId};
}

/// The stored value of a state.
struct CurrentState {
  std::string wire;    // as the method's answer holds it
  std::string logged;  // as the change log's `after` holds it
  std::string label;   // as a person reads it: "Klaar"
};

/// Refuses with ChangedMeanwhile, naming who set the current value and when when the change
/// log's newest entry of the state is the one that set it: "Intussen gewijzigd door Piet om
/// 10:41: Klaar" (with the date when it was not today), else "Intussen gewijzigd: Klaar".
[[noreturn]] void refuseChangedMeanwhile(CallContext& ctx, const StatePlace& place,
                                         const CurrentState& current);

/// Goes on when the caller named no value or the one stored; refuses otherwise.
template <class T>
void requireUnchanged(CallContext& ctx, const StatePlace& place, const std::optional<T>& expected,
                      const T& stored, std::string_view label) {
  if (!expected || *expected == stored) return;
  std::string text = wireText(stored);
  refuseChangedMeanwhile(ctx, place, {.wire = text, .logged = text, .label = std::string(label)});
}

}  // namespace dzr::server
