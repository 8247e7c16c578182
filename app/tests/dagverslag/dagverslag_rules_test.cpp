// The daily report's rules: the warning line, when a report closes and reopens, the assignee's
// name, answers put in place by id, and the rows of the section cards.
#include <gtest/gtest.h>

#include "dagverslag/dagverslag_rules.hpp"

namespace dzr::dagverslag {
namespace {

DailyReportPoint point(std::int64_t id, std::int64_t sectionId, std::string text,
                       std::optional<std::int64_t> assignee = std::nullopt) {
  return {.id = id, .dailyReportSectionId = sectionId, .text = std::move(text),
          .assignedUserId = assignee};
}

DailyReportSectionItemView item(std::int64_t id, std::int64_t sectionId, std::string label,
                                ReportSectionItemKind kind, std::string text = {}) {
  return {.item = {.id = id, .dailyReportSectionId = sectionId, .text = std::move(text)},
          .label = std::move(label),
          .kind = kind};
}

/// Two sections: "Receptie" with a tick box, a text item and two points; "Keuken" with one point.
DailyReportOverview overview() {
  DailyReportOverview o;
  o.report = {.id = 9, .locationId = 1, .date = makeDateTime(2026, 12, 16, 0, 0)};
  DailyReportSectionView receptie{.section = {.id = 1, .dailyReportId = 9},
                                  .definitionTitle = "Receptie"};
  receptie.items = {item(11, 1, "Kassa geteld", ReportSectionItemKind::checkbox),
                    item(12, 1, "Sleutels", ReportSectionItemKind::textField, "3 uit")};
  receptie.points = {point(21, 1, "Lamp kapot", 7), point(22, 1, "Koffie op", 99)};
  receptie.points[0].added = ChangeMark{"Anna de Vries", makeDateTime(2026, 12, 16, 9, 12)};
  DailyReportSectionView keuken{.section = {.id = 2, .dailyReportId = 9},
                                .definitionTitle = "Keuken"};
  keuken.points = {point(23, 2, "Vaatwasser lekt")};
  o.sections = {receptie, keuken};
  return o;
}

const std::vector<AppUser> kUsers = {{.id = 7, .name = "Bram Jansen"},
                                     {.id = 8, .name = "Chris van den Berg"}};

TEST(DagverslagRules, PreviousPointsWarning) {
  const std::vector<std::pair<std::int64_t, QString>> cases = {
      {0, ""},
      {-1, ""},
      {1, "1 openstaand punt van het vorige dagverslag"},
      {2, "2 openstaand punten van het vorige dagverslag"},
      {12, "12 openstaand punten van het vorige dagverslag"},
  };
  for (const auto& [count, text] : cases) EXPECT_EQ(previousPointsWarning(count), text) << count;
}

TEST(DagverslagRules, ClosingAndReopening) {
  const auto done = [](DailyReportOverview o) {
    for (auto& view : o.sections) view.section.status = ReportSectionStatus::done;
    return o;
  };
  DailyReportOverview noSections = overview();
  noSections.sections.clear();
  DailyReportOverview oneOpen = done(overview());
  oneOpen.sections[1].section.status = ReportSectionStatus::open;
  DailyReportOverview closed = done(overview());
  closed.report.closed = true;

  struct Case {
    const char* name;
    DailyReportOverview report;
    bool canClose;
  };
  const std::vector<Case> cases = {
      {"no sections", noSections, false},
      {"one section open", oneOpen, false},
      {"every section done", done(overview()), true},
      {"already closed", closed, false},
  };
  for (const auto& c : cases) EXPECT_EQ(canClose(c.report), c.canClose) << c.name;

  EXPECT_TRUE(canReopen(closed, true));
  EXPECT_FALSE(canReopen(closed, false));  // yesterday's stays closed
  EXPECT_FALSE(canReopen(overview(), true));
  EXPECT_EQ(otherStatus(ReportSectionStatus::open), ReportSectionStatus::done);
  EXPECT_EQ(otherStatus(ReportSectionStatus::done), ReportSectionStatus::open);
}

TEST(DagverslagRules, AssigneeName) {
  EXPECT_EQ(assigneeName(kUsers, 8), "Chris van den Berg");
  EXPECT_EQ(assigneeName(kUsers, std::nullopt), std::nullopt);
  EXPECT_EQ(assigneeName(kUsers, 99), std::nullopt);  // not among the users
  // The first user with the id counts.
  EXPECT_EQ(assigneeName({{.id = 7, .name = "Eerste"}, {.id = 7, .name = "Tweede"}}, 7), "Eerste");
}

TEST(DagverslagRules, AnswersGoInPlaceByIdAndTouchNothingElse) {
  DailyReportOverview o = overview();

  // A point: only that point, the others and their order as they were.
  DailyReportPoint edited = point(22, 1, "Koffie bijbesteld");
  edited.done = true;
  ASSERT_TRUE(replacePoint(o, edited));
  EXPECT_EQ(o.sections[0].points[1].text, "Koffie bijbesteld");
  EXPECT_EQ(o.sections[0].points[0].text, "Lamp kapot");
  EXPECT_EQ(o.sections[1].points[0].text, "Vaatwasser lekt");

  // An item keeps the label and kind it had.
  ASSERT_TRUE(replaceItem(o, {.id = 12, .dailyReportSectionId = 1, .text = "4 uit"}));
  EXPECT_EQ(o.sections[0].items[1].item.text, "4 uit");
  EXPECT_EQ(o.sections[0].items[1].label, "Sleutels");
  EXPECT_EQ(o.sections[0].items[1].kind, ReportSectionItemKind::textField);

  ASSERT_TRUE(replaceSection(o, {.id = 2, .dailyReportId = 9, .status = ReportSectionStatus::done}));
  EXPECT_EQ(o.sections[1].section.status, ReportSectionStatus::done);
  EXPECT_EQ(o.sections[0].section.status, ReportSectionStatus::open);

  // A new point at the end of its own section; a removed one only from where it was.
  ASSERT_TRUE(appendPoint(o, 2, point(24, 2, "Nieuw")));
  EXPECT_EQ(o.sections[1].points.back().text, "Nieuw");
  EXPECT_EQ(o.sections[0].points.size(), 2u);
  ASSERT_TRUE(removePoint(o, 21));
  ASSERT_EQ(o.sections[0].points.size(), 1u);
  EXPECT_EQ(o.sections[0].points[0].id, 22);
  EXPECT_EQ(o.sections[1].points.size(), 2u);

  // Records the overview no longer holds change nothing.
  const DailyReportOverview before = o;
  EXPECT_FALSE(replacePoint(o, point(77, 1, "Weg")));
  EXPECT_FALSE(replaceItem(o, {.id = 77}));
  EXPECT_FALSE(replaceSection(o, {.id = 77}));
  EXPECT_FALSE(appendPoint(o, 77, point(78, 77, "Weg")));
  EXPECT_FALSE(removePoint(o, 77));
  EXPECT_EQ(encodeToString(o), encodeToString(before));
}

TEST(DagverslagRules, AddedLine) {
  const std::vector<std::pair<std::optional<ChangeMark>, QString>> cases = {
      {std::nullopt, ""},
      {ChangeMark{"Anna de Vries", makeDateTime(2026, 12, 16, 9, 12)}, "Anna de Vries · 09:12"},
      // The venue's wall clock as the fields hold it, zero-padded; no date.
      {ChangeMark{"Bram", makeDateTime(2026, 12, 15, 0, 5)}, "Bram · 00:05"},
      {ChangeMark{"Chris van den Berg", makeDateTime(2026, 12, 16, 23, 59)},
       "Chris van den Berg · 23:59"},
  };
  for (const auto& [mark, line] : cases) EXPECT_EQ(addedLine(mark), line) << line.toStdString();
}

TEST(DagverslagRules, RowsOfTheSectionCards) {
  using Kind = ReportRow::Kind;
  const auto rows = reportRows(overview(), kUsers);
  struct Expected {
    Kind kind;
    std::int64_t id;
    QString text;
    QString assignee;
    QString added;
    bool dividerBelow;
    bool lastInCard;
  };
  const std::vector<Expected> expected = {
      {Kind::Section, 1, "Receptie", "", "", false, false},
      {Kind::CheckItem, 11, "Kassa geteld", "", "", false, false},
      {Kind::TextItem, 12, "Sleutels", "", "", true, false},
      {Kind::Point, 21, "Lamp kapot", "Bram Jansen", "Anna de Vries · 09:12", false, false},
      // An unknown user: no name; no mark: no line.
      {Kind::Point, 22, "Koffie op", "", "", false, false},
      {Kind::AddPoint, 1, "", "", "", false, true},
      {Kind::Section, 2, "Keuken", "", "", false, false},
      {Kind::Point, 23, "Vaatwasser lekt", "", "", false, false},
      {Kind::AddPoint, 2, "", "", "", false, true},
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].kind, expected[i].kind);
    EXPECT_EQ(rows[i].id, expected[i].id);
    EXPECT_EQ(rows[i].text, expected[i].text);
    EXPECT_EQ(rows[i].assignee, expected[i].assignee);
    EXPECT_EQ(rows[i].added, expected[i].added);
    EXPECT_EQ(rows[i].dividerBelow, expected[i].dividerBelow);
    EXPECT_EQ(rows[i].lastInCard, expected[i].lastInCard);
    EXPECT_FALSE(rows[i].readOnly);
  }
  // Ids of sections, items and points may be equal; their rows' keys are not.
  EXPECT_NE(rows[0].key(), rows[5].key());

  // A text item's row does not carry its text: what comes back never touches the field.
  DailyReportOverview typed = overview();
  typed.sections[0].items[1].item.text = "5 uit";
  EXPECT_EQ(reportRows(typed, kUsers), rows);

  // A closed report: every row read-only, no "Punt toevoegen"; the last point ends the card.
  DailyReportOverview closed = overview();
  closed.report.closed = true;
  const auto closedRows = reportRows(closed, kUsers);
  ASSERT_EQ(closedRows.size(), rows.size() - 2);
  for (const auto& row : closedRows) EXPECT_TRUE(row.readOnly);
  EXPECT_TRUE(closedRows[4].lastInCard);
  EXPECT_EQ(closedRows[4].id, 22);
  EXPECT_TRUE(closedRows.back().lastInCard);
}

}  // namespace
}  // namespace dzr::dagverslag
