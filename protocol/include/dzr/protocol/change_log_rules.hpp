#pragma once
// Rules about change-log entries that the server and the app share: how a value is written
// into an entry, and which team's work an entry belongs to.

#include <array>
#include <string>
#include <string_view>

#include "dzr/protocol/codec.hpp"
#include "dzr/protocol/report_models.hpp"

namespace dzr {

/// A value as an entry's `before` or `after` holds it: its wire form, with a string's text
/// as it is (no quotes) and an enum by its wire name.
template <class T>
std::string wireText(const T& value) {
  const json::value encoded = encodeAs(value);
  if (encoded.is_string()) return std::string(encoded.as_string());
  return json::serialize(encoded);
}

/// The team whose work an entry records, as the day log's filter chips group them.
enum class ChangeKind { receptie, zalen, keuken, dozen, voorwerpen, verslag, beheer };
inline constexpr std::array kChangeKinds = {ChangeKind::receptie, ChangeKind::zalen,
                                            ChangeKind::keuken,   ChangeKind::dozen,
                                            ChangeKind::voorwerpen, ChangeKind::verslag,
                                            ChangeKind::beheer};

/// Keys and meals served are reception's; meal times, catering and the kitchen list the
/// kitchen's; rooms, tasks, checklists and glasses the crew's; every other booking change
/// (an import, a planner's times) also the crew's, who set the room up for it.
ChangeKind changeKindOf(const ChangeLogEntry& entry);
/// "Receptie", "Zalen", "Keuken", "Dozen", "Voorwerpen", "Verslag", "Beheer".
std::string_view changeKindLabel(ChangeKind kind);

}  // namespace dzr
