#pragma once
// The daily report's rules: the warning lines, when the report may be closed or reopened, the
// assignee of a point, putting an answered record in place, and the flat rows the page lists
// (a section's heading, its items, its points and its "Punt toevoegen" follow each other).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "common/fold.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::dagverslag {

/// "2 openstaand punten van het vorige dagverslag"; empty when there is none.
QString previousPointsWarning(std::int64_t count);

/// How many of today's unfinished cleaning and set-up tasks the "Openstaande taken" card shows
/// while folded; the rest come with "Alle N openstaande taken tonen".
inline constexpr int kOpenTasksFoldedCount = 4;
app::Fold openTasksFold(int count, bool expanded);

/// Every section is done (and there is at least one), and the report is still open.
bool canClose(const DailyReportOverview& overview);
/// A closed report is reopened only on its own day.
bool canReopen(const DailyReportOverview& overview, bool dayIsToday);

/// The name of the first user with that id; none for no id or an id nobody has.
std::optional<std::string> assigneeName(const std::vector<AppUser>& users,
                                        std::optional<std::int64_t> userId);

/// Who added a point and when: "Anna de Vries · 09:12"; empty without the mark.
QString addedLine(const std::optional<ChangeMark>& added);

ReportSectionStatus otherStatus(ReportSectionStatus status);

// Answers put in place. Each changes only the section that holds the record and says whether
// the overview held it (a reload may have taken it away meanwhile).
bool replaceSection(DailyReportOverview& overview, const DailyReportSection& section);
/// The item keeps its label and kind.
bool replaceItem(DailyReportOverview& overview, const DailyReportSectionItem& item);
bool replacePoint(DailyReportOverview& overview, const DailyReportPoint& point);
/// At the end of the section's points.
bool appendPoint(DailyReportOverview& overview, std::int64_t sectionId,
                 const DailyReportPoint& point);
bool removePoint(DailyReportOverview& overview, std::int64_t pointId);

const DailyReportSectionView* findSection(const DailyReportOverview& overview,
                                          std::int64_t sectionId);
const DailyReportSectionItemView* findItem(const DailyReportOverview& overview,
                                           std::int64_t itemId);
const DailyReportPoint* findPoint(const DailyReportOverview& overview, std::int64_t pointId);

/// One row of the report's list.
struct ReportRow {
  enum class Kind { Section, CheckItem, TextItem, Point, AddPoint };
  Kind kind = Kind::Section;
  /// The section's, item's or point's id (a section's for AddPoint).
  std::int64_t id = 0;
  std::int64_t sectionId = 0;
  /// The section's title, the item's label or the point's text.
  QString text;
  /// The section is done, the item ticked, the point done.
  bool on = false;
  /// A point's assignee, when the users know them.
  QString assignee;
  /// A point's "Anna de Vries · 09:12" (addedLine).
  QString added;
  bool important = false;
  bool readOnly = false;
  /// The last item of a section, above its points.
  bool dividerBelow = false;
  /// The last row of its section's card.
  bool lastInCard = false;

  /// Unique over all kinds: ids of sections, items and points may be equal.
  std::int64_t key() const { return id * 8 + static_cast<int>(kind); }
  bool operator==(const ReportRow&) const = default;
};

/// A text item's row carries no text: its field keeps what was typed, whatever comes back.
std::vector<ReportRow> reportRows(const DailyReportOverview& overview,
                                  const std::vector<AppUser>& users);

}  // namespace dzr::dagverslag
