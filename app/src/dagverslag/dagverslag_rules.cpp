/*
 * Plain functions over a daily report overview that the caller owns; nothing here keeps state.
 * Records are looked up by id, and the replace, append and remove functions change the overview in
 * place and return false when it does not hold the record. reportRows then copies the overview
 * into flat rows, so the rows must be made again after a change. The find functions and
 * sectionHolding return pointers into the overview's vectors, which stay valid only until those
 * vectors change.
 */
#include "dagverslag/dagverslag_rules.hpp"

#include <algorithm>

#include "common/local_date.hpp"

namespace dzr::dagverslag {

app::Fold openTasksFold(int count, bool expanded) {
  return app::fold(count, expanded, kOpenTasksFoldedCount, QStringLiteral("openstaande taken"));
}

QString previousPointsWarning(std::int64_t count) {
  // Zero and negative counts give no line. Only the ending varies: 1 gives "1 openstaand punt van
  // …", 2 gives "2 openstaand punten van …".
  if (count <= 0) return {};
  return QString::number(count) + QStringLiteral(" openstaand punt") +
         (count == 1 ? QString() : QStringLiteral("en")) +
         QStringLiteral(" van het vorige dagverslag");
}

bool canClose(const DailyReportOverview& overview) {
  // The empty check is needed because all_of is true for an empty range: without it a report with
  // no sections could be closed.
  return !overview.report.closed && !overview.sections.empty() &&
         std::all_of(overview.sections.begin(), overview.sections.end(), [](const auto& view) {
           return view.section.status == ReportSectionStatus::done;
         });
}

bool canReopen(const DailyReportOverview& overview, bool dayIsToday) {
  return overview.report.closed && dayIsToday;
}

std::optional<std::string> assigneeName(const std::vector<AppUser>& users,
                                        std::optional<std::int64_t> userId) {
  if (!userId) return std::nullopt;
  // A linear scan, which reportRows repeats for each point; the first match wins.
  for (const AppUser& user : users) {
    if (user.id == userId) return user.name;
  }
  return std::nullopt;
}

QString addedLine(const std::optional<ChangeMark>& added) {
  if (!added) return {};
  return QString::fromStdString(added->userName) + QStringLiteral(" · ") + app::fmtTime(added->at);
}

ReportSectionStatus otherStatus(ReportSectionStatus status) {
  return status == ReportSectionStatus::done ? ReportSectionStatus::open
                                             : ReportSectionStatus::done;
}

namespace {

// The changeable counterpart of findSection, for the functions below that write through the
// pointer.
DailyReportSectionView* sectionHolding(DailyReportOverview& overview, std::int64_t sectionId) {
  for (auto& view : overview.sections) {
    if (view.section.id == sectionId) return &view;
  }
  return nullptr;
}

}  // namespace

bool replaceSection(DailyReportOverview& overview, const DailyReportSection& section) {
  // A section without an id cannot be matched, and the lookup below dereferences the id.
  if (!section.id) return false;
  DailyReportSectionView* view = sectionHolding(overview, *section.id);
  if (!view) return false;
  // Only the section's own record is swapped; the title, items and points beside it in the view
  // stay as held.
  view->section = section;
  return true;
}

bool replaceItem(DailyReportOverview& overview, const DailyReportSectionItem& item) {
  for (auto& view : overview.sections) {
    for (auto& itemView : view.items) {
      // The item.id test comes first because two empty optionals compare equal: without it an item
      // lacking an id would overwrite the first held item that lacks one too.
      if (item.id && itemView.item.id == item.id) {
        itemView.item = item;
        return true;
      }
    }
  }
  return false;
}

bool replacePoint(DailyReportOverview& overview, const DailyReportPoint& point) {
  for (auto& view : overview.sections) {
    for (auto& held : view.points) {
      // The same guard against two missing ids as in replaceItem. A replaced point keeps its place
      // in the list.
      if (point.id && held.id == point.id) {
        held = point;
        return true;
      }
    }
  }
  return false;
}

bool appendPoint(DailyReportOverview& overview, std::int64_t sectionId,
                 const DailyReportPoint& point) {
  DailyReportSectionView* view = sectionHolding(overview, sectionId);
  if (!view) return false;
  view->points.push_back(point);
  return true;
}

bool removePoint(DailyReportOverview& overview, std::int64_t pointId) {
  for (auto& view : overview.sections) {
    const auto before = view.points.size();
    std::erase_if(view.points, [&](const DailyReportPoint& p) { return p.id == pointId; });
    // A smaller size means the point was found here, so the sections after this one are not
    // searched.
    if (view.points.size() != before) return true;
  }
  return false;
}

const DailyReportSectionView* findSection(const DailyReportOverview& overview,
                                          std::int64_t sectionId) {
  for (const auto& view : overview.sections) {
    if (view.section.id == sectionId) return &view;
  }
  return nullptr;
}

// Returns the view rather than the bare item, because the label and kind are held beside the item,
// not in it.
const DailyReportSectionItemView* findItem(const DailyReportOverview& overview,
                                           std::int64_t itemId) {
  for (const auto& view : overview.sections) {
    for (const auto& item : view.items) {
      if (item.item.id == itemId) return &item;
    }
  }
  return nullptr;
}

const DailyReportPoint* findPoint(const DailyReportOverview& overview, std::int64_t pointId) {
  for (const auto& view : overview.sections) {
    for (const auto& point : view.points) {
      if (point.id == pointId) return &point;
    }
  }
  return nullptr;
}

std::vector<ReportRow> reportRows(const DailyReportOverview& overview,
                                  const std::vector<AppUser>& users) {
  using Kind = ReportRow::Kind;
  // Closing locks the whole report, so one value serves every row.
  const bool readOnly = overview.report.closed;
  std::vector<ReportRow> rows;
  for (const auto& view : overview.sections) {
    // The heading and the AddPoint row both carry this id; ReportRow::key() keeps them apart by
    // kind. For section 5 the heading's key is 5 * 8 + 0 = 40 and the AddPoint row's is 5 * 8 + 4
    // = 44.
    const std::int64_t sectionId = view.section.id.value_or(0);
    rows.push_back({.kind = Kind::Section,
                    .id = sectionId,
                    .sectionId = sectionId,
                    .text = QString::fromStdString(view.definitionTitle),
                    .on = view.section.status == ReportSectionStatus::done,
                    .readOnly = readOnly});
    for (const auto& item : view.items) {
      // Any kind other than checkbox becomes a TextItem row, whose "on" stays false whatever its
      // checked value is.
      const bool tick = item.kind == ReportSectionItemKind::checkbox;
      rows.push_back({.kind = tick ? Kind::CheckItem : Kind::TextItem,
                      .id = item.item.id.value_or(0),
                      .sectionId = sectionId,
                      .text = QString::fromStdString(item.label),
                      .on = tick && item.item.checked,
                      .readOnly = readOnly});
    }
    // This has to run before the points are added, while the last row is still the section's last
    // item. The empty check keeps the mark off the heading of a section without items.
    if (!view.items.empty()) rows.back().dividerBelow = true;
    for (const auto& point : view.points) {
      // An assignee the users do not hold ends up as an empty text, just like no assignee.
      const auto name = assigneeName(users, point.assignedUserId);
      rows.push_back({.kind = Kind::Point,
                      .id = point.id.value_or(0),
                      .sectionId = sectionId,
                      .text = QString::fromStdString(point.text),
                      .on = point.done,
                      .assignee = name ? QString::fromStdString(*name) : QString(),
                      .added = addedLine(point.added),
                      .important = point.importantForTomorrow,
                      .readOnly = readOnly});
    }
    if (!readOnly) {
      rows.push_back({.kind = Kind::AddPoint, .id = sectionId, .sectionId = sectionId});
    }
    // There is always a last row here, as the heading was added above. With two items and one
    // point, an open report marks the AddPoint row (the fifth) and a closed one marks the point
    // (the fourth); a closed section with nothing in it marks its heading.
    rows.back().lastInCard = true;
  }
  return rows;
}

}  // namespace dzr::dagverslag
