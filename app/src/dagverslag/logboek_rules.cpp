/*
 * Decides who may see the day log, turns its entries into display rows and joins pages of entries.
 * logRows passes each held entry through logEntryMatches and formats the matches with logRow,
 * keeping their order. mergedFirstPage and appendOlderPage produce the held list that logRows
 * reads; the first relies on a page running from newest to oldest with falling ids.
 */
#include "dagverslag/logboek_rules.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "common/local_date.hpp"

namespace dzr::dagverslag {

namespace {

bool grantsLog(const std::vector<std::string>& permissions) {
  return std::any_of(permissions.begin(), permissions.end(), [](const std::string& key) {
    return key == "dagverslag" || key == "instellingen";
  });
}

// An empty needle occurs in every text, so logEntryMatches deals with a blank search before
// calling this.
bool contains(const std::string& text, const QString& needle) {
  return QString::fromStdString(text).contains(needle, Qt::CaseInsensitive);
}

bool contains(const std::optional<std::string>& text, const QString& needle) {
  return text && contains(*text, needle);
}

}  // namespace

bool offersLog(const std::optional<MyAccess>& access, std::optional<std::int64_t> locationId) {
  if (!access) return false;
  // Rights that hold everywhere are tested before the location, so their holders are offered the
  // log even when no location is given.
  if (access->superadmin || grantsLog(access->crossLocationPermissions)) return true;
  if (!locationId) return false;
  return std::any_of(access->locationPermissions.begin(), access->locationPermissions.end(),
                     [&](const LocationPermissionSet& set) {
                       // Both conditions must hold in the same set: "dagverslag" at location 2
                       // does not open the log of location 1.
                       return set.locationId == *locationId && grantsLog(set.permissions);
                     });
}

bool LogFilter::anyKind() const {
  return std::find(kinds.begin(), kinds.end(), true) != kinds.end();
}

bool logEntryMatches(const ChangeLogEntry& entry, const LogFilter& filter) {
  // The chips are indexed by the numeric value of the entry's kind, so their order must follow
  // that enum. anyKind() comes first because with no chip chosen all flags are false, which would
  // hide everything.
  if (filter.anyKind() && !filter.kinds[static_cast<std::size_t>(changeKindOf(entry))]) {
    return false;
  }
  const QString needle = filter.search.trimmed();
  if (needle.isEmpty()) return true;
  // The whole needle must occur within one field: a search that starts in the user's name and ends
  // in the summary finds nothing.
  return contains(entry.userName, needle) || contains(entry.summary, needle) ||
         contains(entry.bookingLabel, needle) || contains(entry.before, needle) ||
         contains(entry.after, needle);
}

LogRow logRow(const ChangeLogEntry& entry) {
  return {.id = entry.id.value_or(0),
          .time = app::fmtTime(entry.createdAt),
          .name = QString::fromStdString(entry.userName),
          // A booking's change says which booking: "Zaal 3 · M-2500123 — Zetten: Bezig → Klaar".
          .summary = entry.bookingLabel ? QString::fromStdString(*entry.bookingLabel + " — " +
                                                                 entry.summary)
                                        : QString::fromStdString(entry.summary),
          .kind = QString::fromUtf8(changeKindLabel(changeKindOf(entry)))};
}

std::vector<LogRow> logRows(const std::vector<ChangeLogEntry>& entries, const LogFilter& filter) {
  std::vector<LogRow> rows;
  rows.reserve(entries.size());
  for (const ChangeLogEntry& entry : entries) {
    if (logEntryMatches(entry, filter)) rows.push_back(logRow(entry));
  }
  return rows;
}

QString logEmptyText(bool anyEntries, bool anyRows) {
  if (anyRows) return {};
  return anyEntries ? QStringLiteral("Geen regels voor dit filter")
                    : QStringLiteral("Nog niets gebeurd op deze dag");
}

std::vector<ChangeLogEntry> mergedFirstPage(std::vector<ChangeLogEntry> firstPage,
                                            const std::vector<ChangeLogEntry>& held) {
  // A short page is the whole day; else the held entries older than its last one follow it.
  if (firstPage.size() < kLogPageSize || !firstPage.back().id) return firstPage;
  // Suppose a full page of 500 runs from id 1500 down to 1001 and 1490 to 801 were held: only 1000
  // to 801 are added. The comparison is strict so that 1001 is not listed twice. Held entries
  // without an id are left out, as their place is unknown.
  const std::int64_t oldest = *firstPage.back().id;
  for (const ChangeLogEntry& entry : held) {
    if (entry.id && *entry.id < oldest) firstPage.push_back(entry);
  }
  return firstPage;
}

void appendOlderPage(std::vector<ChangeLogEntry>& held, std::vector<ChangeLogEntry> page) {
  std::unordered_set<std::int64_t> ids;
  for (const ChangeLogEntry& entry : held) {
    if (entry.id) ids.insert(*entry.id);
  }
  for (ChangeLogEntry& entry : page) {
    // insert reports false for an id already held or seen earlier in this page. With 10, 9, 8 held
    // and a page of 8, 7, only 7 is added. Entries without an id cannot be compared and are always
    // added.
    if (!entry.id || ids.insert(*entry.id).second) held.push_back(std::move(entry));
  }
}

}  // namespace dzr::dagverslag
