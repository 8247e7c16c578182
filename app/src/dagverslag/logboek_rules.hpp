#pragma once
// The Logboek tab's rules: who may read the day log, the rows it lists (filtered by kind and
// search), the text of an empty list, and how a reload and a further page join what is held.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "dzr/protocol/change_log_rules.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::dagverslag {

/// The server's page size: an answer this long may have more behind it.
inline constexpr std::size_t kLogPageSize = 500;

/// Holders of "dagverslag" or "instellingen" at the location (or everywhere, or a superadmin).
bool offersLog(const std::optional<MyAccess>& access, std::optional<std::int64_t> locationId);

/// The chips chosen and the search typed. No chip chosen shows every kind.
struct LogFilter {
  std::array<bool, kChangeKinds.size()> kinds{};
  QString search;

  bool anyKind() const;
  bool active() const { return anyKind() || !search.trimmed().isEmpty(); }
};

/// The entry has a chosen kind (or none is chosen) and the search, trimmed, occurs in its
/// name, summary (which holds the booking's M-number), field or values, whatever the case.
bool logEntryMatches(const ChangeLogEntry& entry, const LogFilter& filter);

/// One row of the Logboek list.
struct LogRow {
  std::int64_t id = 0;
  /// "09:12", the venue's wall clock.
  QString time;
  QString name;
  QString summary;
  /// "Receptie", "Zalen", …
  QString kind;

  bool operator==(const LogRow&) const = default;
};

LogRow logRow(const ChangeLogEntry& entry);
/// The entries the filter lets through, in the order held (newest first).
std::vector<LogRow> logRows(const std::vector<ChangeLogEntry>& entries, const LogFilter& filter);

/// "Nog niets gebeurd op deze dag" when the day has no entries at all, "Geen regels voor dit
/// filter" when the filter hides every one; empty while rows show.
QString logEmptyText(bool anyEntries, bool anyRows);

/// The day's log after a reload answered `firstPage` while `held` was shown: the newest page,
/// then the older entries held beyond it (entries are never changed, so those still hold).
std::vector<ChangeLogEntry> mergedFirstPage(std::vector<ChangeLogEntry> firstPage,
                                            const std::vector<ChangeLogEntry>& held);
/// A further page put behind what is held; entries already held are not listed twice.
void appendOlderPage(std::vector<ChangeLogEntry>& held, std::vector<ChangeLogEntry> page);

}  // namespace dzr::dagverslag
