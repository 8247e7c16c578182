/*
 * Sorts each change-log entry into one ChangeKind, from its entityType and, for a booking, also
 * its field, and gives the label of a kind. Names are matched exactly, so a booking field renamed
 * on the wire falls through to zalen without an error.
 */
#include "dzr/protocol/change_log_rules.hpp"

namespace dzr {

ChangeKind changeKindOf(const ChangeLogEntry& entry) {
  const std::string_view type = entry.entityType;
  if (type == "box_agenda_entry") return ChangeKind::dozen;
  if (type == "lost_found_item") return ChangeKind::voorwerpen;
  if (type == "daily_report") return ChangeKind::verslag;
  // Whatever is neither a booking nor one of the types above ends here, unknown types included.
  if (type != "booking") return ChangeKind::beheer;
  const std::string_view field = entry.field ? std::string_view(*entry.field) : "";
  if (field == "keyStatus" || field == "lunchStatus" || field == "dinnerStatus") {
    return ChangeKind::receptie;
  }
  if (field == "lunchTime" || field == "dinnerTime" || field == "cateringItem") {
    return ChangeKind::keuken;
  }
  return ChangeKind::zalen;
}

std::string_view changeKindLabel(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::receptie: return "Receptie";
    case ChangeKind::zalen: return "Zalen";
    case ChangeKind::keuken: return "Keuken";
    case ChangeKind::dozen: return "Dozen";
    case ChangeKind::voorwerpen: return "Voorwerpen";
    case ChangeKind::verslag: return "Verslag";
    case ChangeKind::beheer: return "Beheer";
  }
  return "";
}

}  // namespace dzr
