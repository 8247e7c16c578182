// The import page's texts: the summary line with its optional parts and the real number of rows
// with errors behind the server's cap, the error lines as sent, the demo-removal and cleanup
// messages with their plurals, and the largest workbook that is sent.
#include <gtest/gtest.h>

#include "import/import_rules.hpp"

namespace dzr::imports {
namespace {

std::vector<std::string> rowErrors(int count) {
  std::vector<std::string> errors;
  for (int row = 1; row <= count; ++row)
    errors.push_back("Rij " + std::to_string(row + 1) + ": fout");
  return errors;
}

std::vector<std::string> capped(const char* lastLine) {
  auto errors = rowErrors(500);
  errors.emplace_back(lastLine);
  return errors;
}

struct SummaryCase {
  const char* name;
  ImportResult result;
  QString summary;
};

class Summary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, NamesWhatTheImportDid) {
  EXPECT_EQ(summaryLine(GetParam().result), GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Summary,
    ::testing::Values(
        SummaryCase{"NothingCancelledNoErrors",
                    {.created = 3, .updated = 5},
                    QStringLiteral("3 aangemaakt, 5 bijgewerkt.")},
        SummaryCase{"CancelledAndErrors",
                    {.created = 0, .updated = 1, .cancelled = 2, .errors = rowErrors(4)},
                    QStringLiteral("0 aangemaakt, 1 bijgewerkt, 2 geannuleerd, 4 met fouten.")},
        SummaryCase{"OneCancelled",
                    {.cancelled = 1},
                    QStringLiteral("0 aangemaakt, 0 bijgewerkt, 1 geannuleerd.")},
        SummaryCase{"ErrorsOnly",
                    {.created = 2, .errors = rowErrors(1)},
                    QStringLiteral("2 aangemaakt, 0 bijgewerkt, 1 met fouten.")},
        // The server sends 500 lines and one for the rest: the count is of rows, not lines.
        SummaryCase{"CappedManyMore",
                    {.errors = capped("\u2026 en nog 9500 fouten.")},
                    QStringLiteral("0 aangemaakt, 0 bijgewerkt, 10000 met fouten.")},
        SummaryCase{"CappedOneMore",
                    {.errors = capped("\u2026 en nog 1 fout.")},
                    QStringLiteral("0 aangemaakt, 0 bijgewerkt, 501 met fouten.")}),
    [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
  const char* name;
  std::vector<std::string> errors;
  std::int64_t count;
};

class ErrorCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ErrorCount, CountsRowsBehindTheCap) {
  EXPECT_EQ(errorCount(GetParam().errors), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorCount,
    ::testing::Values(
        CountCase{"None", {}, 0}, CountCase{"Plain", rowErrors(3), 3},
        CountCase{"Capped", capped("\u2026 en nog 12 fouten."), 512},
        // A row's own message may quote any cell; only the server's closing line counts extra.
        CountCase{
            "QuotedLookalikeInARow", {"Rij 4: onbekend M-nummer \"\u2026 en nog 99 fouten.\""}, 1},
        CountCase{"LookalikeWithoutEllipsis", {"en nog 99 fouten."}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImportErrorLines, ListWhatWasSentEachWithABullet) {
  const ImportResult result{
      .errors = {"Rij 14: ongeldige datum \"31-02-2026\"", "\u2026 en nog 1 fout."}};
  EXPECT_EQ(errorLines(result),
            (QStringList{QStringLiteral("• Rij 14: ongeldige datum \"31-02-2026\""),
                         QStringLiteral("• \u2026 en nog 1 fout.")}));
  EXPECT_TRUE(errorLines(ImportResult{}).isEmpty());
}

TEST(ImportMessages, DemoRemovalAndCleanupWithTheirPlurals) {
  const std::vector<std::pair<QString, QString>> cases{
      {demoRemovedText(1), QStringLiteral("1 demo-boeking verwijderd.")},
      {demoRemovedText(0), QStringLiteral("0 demo-boekingen verwijderd.")},
      {demoRemovedText(7), QStringLiteral("7 demo-boekingen verwijderd.")},
      {cleanupText(0), QStringLiteral("Niets te verwijderen — geen kapotte boekingen gevonden.")},
      {cleanupText(1), QStringLiteral("1 kapotte boeking verwijderd.")},
      {cleanupText(3), QStringLiteral("3 kapotte boekingen verwijderd.")},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

// Base64 makes 4 bytes of 3: the largest workbook whose call still fits in 32 MiB.
TEST(WorkbookSize, FilesWhoseCallWouldNotFitAreNotSent) {
  EXPECT_TRUE(workbookRefusal(0).isEmpty());
  EXPECT_TRUE(workbookRefusal(kMaxWorkbookBytes).isEmpty());
  EXPECT_LE(kMaxWorkbookBytes / 3 * 4 + 1024, kImportBodyBytes);
  const QString tooLarge =
      QStringLiteral("Het bestand is te groot om te importeren (meer dan 24 MB).");
  EXPECT_EQ(workbookRefusal(kMaxWorkbookBytes + 1), tooLarge);
  EXPECT_EQ(workbookRefusal(kImportBodyBytes), tooLarge);
}

}  // namespace
}  // namespace dzr::imports
