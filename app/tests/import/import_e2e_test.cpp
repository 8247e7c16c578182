// The import page's view-model with the real server: the three lists of the README's example
// sent as real workbooks, the bookings they make as Receptie reads them, and the demo-data and
// cleanup actions.
#include <algorithm>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "import/import_page_model.hpp"
#include "live_system.hpp"
#include "workbooks.hpp"

namespace dzr::imports {
namespace {

using auth::test::await;
using import::testing::Empty;
using import::testing::Rows;

/// The workbook's file in dir.
QUrl written(const QTemporaryDir& dir, const QString& name, const Rows& rows) {
  const auto bytes = import::testing::xlsx(rows);
  QFile file(dir.filePath(name));
  file.open(QIODevice::WriteOnly);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  // The file object closes when the function returns, which writes out what is still buffered
  // before the caller can use the address.
  return QUrl::fromLocalFile(file.fileName());
}

/// Imports the file on the card and waits for its outcome; the failure line, empty on success.
std::string imported(ImportCard& card, const QUrl& file) {
  // The card is busy as soon as importFile returns, so the wait cannot end before the import has
  // begun. Thirty seconds leave room for the real server to read a workbook.
  card.importFile(file);
  EXPECT_TRUE(app::test::waitUntil([&] { return !card.busy(); }, 30000));
  return card.failure().toStdString();
}

// The pointer leads into the given vector and holds only until that vector is assigned again; null
// means no booking has this M-number.
const BookingOverview* find(const std::vector<BookingOverview>& bookings, const std::string& m) {
  const auto found = std::find_if(bookings.begin(), bookings.end(),
                                  [&](const auto& b) { return b.booking.mNumber == m; });
  return found == bookings.end() ? nullptr : &*found;
}

TEST(ImportEndToEnd, ImportsTheThreeListsAndRunsTheDemoAndCleanupActions) {
  auth::test::SignedInSystem system;
  // Where the real server cannot be started the test is skipped with the reason, not failed.
  if (!system.error().empty()) GTEST_SKIP() << system.error();
  const auto desk = system.newClient();
  // The location must exist before the page model is made, since the model loads the locations by
  // itself and is expected to settle on this one.
  const auto location = await(desk->location.create("Utrecht"));
  ASSERT_TRUE(location.value) << location.failure;
  const std::int64_t locationId = *location.value->id;

  app::AppGlobals globals;
  // The page gets a client of its own, while desk reads the results back independently of the
  // page's state.
  globals.setClient(system.newClient());
  ImportPageModel model;
  ASSERT_TRUE(app::test::waitUntil([&] { return !model.loading(); }, 15000));
  ASSERT_EQ(model.locationId(), locationId);

  // The README's example rows, on today.
  const DateTime today = app::todayAsUtc();
  const std::string day = app::fmtFullDate(today).toStdString();
  QTemporaryDir dir;
  // A title row stands above the column names, so the import has to find the header instead of
  // taking the first row. The second booking is cancelled and has no organisation.
  const QUrl draaiboek =
      written(dir, "draaiboek.xlsx",
              {{"Draaiboek export"},
               {"M-nummer", "Datum", "Begintijd", "Eindtijd", "Zaal", "Omschrijving", "Organisatie",
                "Debiteurnummer", "Aantal personen", "Opstelling", "Status"},
               {"M-24017", day, "09:00", "17:00", "Zaal Utrecht", "Jaarcongres", "Acme BV", "4711",
                24.0, "U-vorm", "Definitief"},
               {"M-24018", day, "13:30", "17:00", "Zaal Zeist", "Teamdag", Empty{}, Empty{}, 8.0,
                Empty{}, "Geannuleerd"}});
  const QUrl keukenlijst =
      written(dir, "keukenlijst.xlsx",
              {{"M-nummer", "Datum", "Tijd", "Artikel", "Aantal", "Ruimte", "Opmerking"},
               {"M-24017", day, Empty{}, "Koffie/thee", 24.0, "Zaal Utrecht", Empty{}},
               {"M-24017", day, "12:30", "Lunch buffet", 24.0, "R Restaurant", "2x vegan"}});
  // The last row names an M-number that is in none of the other lists, to give exactly one row
  // error.
  const QUrl hulpmiddelen =
      written(dir, "hulpmiddelenlijst.xlsx",
              {{"M-nummer", "Datum", "Artikel", "Aantal", "Opstelling", "Opmerking"},
               {"M-24017", day, "Flipover", 2.0, "U-vorm", "met stiften"},
               {"M-24017", day, "Beamer", 1.0, Empty{}, "HDMI"},
               {"M-99999", day, "Beamer", 1.0, Empty{}, Empty{}}});

  // The draaiboek goes first because it creates the bookings; the rows of the other two lists
  // attach to them by M-number.
  EXPECT_EQ(imported(*model.draaiboek(), draaiboek), "");
  // The summary may or may not count the cancelled booking separately; both endings are accepted.
  EXPECT_TRUE(model.draaiboek()->summary().endsWith(QStringLiteral("bijgewerkt, 1 geannuleerd.")) ||
              model.draaiboek()->summary().endsWith(QStringLiteral("bijgewerkt.")))
      << model.draaiboek()->summary().toStdString();
  EXPECT_EQ(imported(*model.keukenlijst(), keukenlijst), "");
  EXPECT_EQ(imported(*model.hulpmiddelenlijst(), hulpmiddelen), "");
  // The unknown M-nummer is an error of its row; the others apply.
  EXPECT_TRUE(model.hulpmiddelenlijst()->summary().endsWith(QStringLiteral(", 1 met fouten.")))
      << model.hulpmiddelenlijst()->summary().toStdString();
  // Row errors do not make the import fail: the failure line above was empty, and the error is
  // listed here instead.
  EXPECT_EQ(model.hulpmiddelenlijst()->errorLines().size(), 1);

  // What Receptie reads of the day.
  auto bookings = await(desk->booking.forLocationAndDay(locationId, today));
  ASSERT_TRUE(bookings.value) << bookings.failure;
  const BookingOverview* congres = find(*bookings.value, "M-24017");
  ASSERT_TRUE(congres);
  EXPECT_EQ(congres->booking.zaal, "Zaal Utrecht");
  EXPECT_EQ(congres->booking.monitorText, "Jaarcongres");
  EXPECT_EQ(congres->booking.attendeeCount, 24);
  EXPECT_EQ(app::fmtTime(congres->booking.startTime), QStringLiteral("09:00"));
  // The two kitchen rows and the two known equipment rows each became an item of their own.
  EXPECT_EQ(congres->cateringItems.size(), 2u);
  EXPECT_EQ(congres->materialItems.size(), 2u);
  // The lunch time is not a column of the draaiboek; 12:30 occurs only in the kitchen list's
  // "Lunch buffet" row and reaches the reception status from there.
  ASSERT_TRUE(congres->receptionStatus.lunchTime);
  EXPECT_EQ(app::fmtTime(*congres->receptionStatus.lunchTime), QStringLiteral("12:30"));
  const BookingOverview* teamdag = find(*bookings.value, "M-24018");
  // A cancelled booking may be missing from the day's list, but if it is there it must be marked
  // as cancelled.
  if (teamdag) {
    EXPECT_TRUE(teamdag->booking.cancelled.value_or(false));
  }

  // Demo data in and out again; the imported bookings stay.
  model.seedDemoData();
  ASSERT_TRUE(app::test::waitUntil([&] { return !model.demoBusy(); }, 15000));
  EXPECT_TRUE(model.demoMessage().startsWith(QStringLiteral("Demo-data geladen")))
      << model.demoMessage().toStdString();
  // Assigning the new list ends the life of the old one, so congres and teamdag may not be used
  // from here on.
  bookings = await(desk->booking.forLocationAndDay(locationId, today));
  ASSERT_TRUE(bookings.value);
  EXPECT_TRUE(find(*bookings.value, "DEMO-1001"));

  model.removeDemoData();
  ASSERT_TRUE(app::test::waitUntil([&] { return !model.demoBusy(); }, 15000));
  // The number of demo bookings is left open, but the plural form requires a count other than one.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ demo-boekingen verwijderd\\.$"))
                  .match(model.demoMessage())
                  .hasMatch())
      << model.demoMessage().toStdString();
  bookings = await(desk->booking.forLocationAndDay(locationId, today));
  ASSERT_TRUE(bookings.value);
  EXPECT_FALSE(find(*bookings.value, "DEMO-1001"));
  // Removing the demo data must leave imported bookings on the same day alone.
  EXPECT_TRUE(find(*bookings.value, "M-24017"));

  model.cleanup();
  ASSERT_TRUE(app::test::waitUntil([&] { return !model.cleanupBusy(); }, 15000));
  // Zero removed has its own sentence, which also shows that neither the imports nor the demo data
  // left a broken booking behind.
  EXPECT_EQ(model.cleanupMessage(),
            QStringLiteral("Niets te verwijderen — geen kapotte boekingen gevonden."));
}

}  // namespace
}  // namespace dzr::imports
