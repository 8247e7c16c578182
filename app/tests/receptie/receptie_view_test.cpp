// The reception list's proxy over the page's bookings: the four orders with their ties, the
// switch and the search together, and changes that move rows in place.

#include <string>
#include <vector>

#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "common/record_list_model.hpp"
#include "receptie/receptie_view.hpp"

namespace dzr::receptie {
namespace {

using SortBy = ReceptieView::SortBy;
using Bookings = app::RecordListModel<BookingOverview>;
constexpr app::RoleOf<BookingOverview> kBookingId{"bookingId"};

DateTime at(unsigned hour, unsigned minute = 0) {
  return makeDateTime(2026, 12, 15, hour, minute);
}

struct Row {
  std::int64_t id = 0;
  std::string mNumber;
  std::string title;
  DateTime start;
  KeyStatus key = KeyStatus::notIssued;
  std::optional<DateTime> lunchTime;
  MealStatus lunch = MealStatus::none;
  std::string zaal = "Zaal Zeist";
  std::optional<std::string> zaalOverride;
};

BookingOverview overview(const Row& r) {
  BookingOverview b;
  b.booking.id = r.id;
  b.booking.mNumber = r.mNumber;
  b.booking.monitorText = r.title;
  b.booking.startTime = r.start;
  b.booking.endTime = r.start + std::chrono::hours{2};
  b.booking.zaal = r.zaal;
  b.booking.zaalOverride = r.zaalOverride;
  b.receptionStatus.bookingId = r.id;
  b.receptionStatus.keyStatus = r.key;
  b.receptionStatus.lunchTime = r.lunchTime;
  b.receptionStatus.lunchStatus = r.lunch;
  return b;
}

/// Five bookings with ties in every order: 2 and 4 start together with the same M-number,
/// 1 and 5 share a lunch time, 3 has none, 1 and 3 share a title but for case. 2 is done.
std::vector<BookingOverview> day() {
  constexpr auto upcoming = MealStatus::upcoming;
  return {
      overview({.id = 1,
                .mNumber = "M-300",
                .title = "Teamdag",
                .start = at(10),
                .lunchTime = at(12, 30),
                .lunch = upcoming}),
      overview({.id = 2,
                .mNumber = "M-200",
                .title = "Boardroom",
                .start = at(9),
                .key = KeyStatus::returned,
                .lunchTime = at(12, 0),
                .lunch = MealStatus::done}),
      overview({.id = 3,
                .mNumber = "M-100",
                .title = "teamdag",
                .start = at(11),
                .key = KeyStatus::issued,
                .zaal = "Serre"}),
      overview({.id = 4,
                .mNumber = "M-200",
                .title = "Audit",
                .start = at(9),
                .lunchTime = at(13, 0),
                .lunch = upcoming,
                .zaal = "Zaal Ede",
                .zaalOverride = "Kelder"}),
      overview({.id = 5,
                .mNumber = "M-500",
                .title = "Cursus",
                .start = at(8),
                .key = KeyStatus::returned,
                .lunchTime = at(12, 30),
                .lunch = upcoming}),
  };
}

class ReceptieViewTest : public ::testing::Test {
 protected:
  ReceptieViewTest() { bookings.reset(day()); }

  std::vector<std::int64_t> ids() const {
    std::vector<std::int64_t> out;
    for (int row = 0; row < view.rowCount(); ++row) out.push_back(*view.bookingAt(row).booking.id);
    return out;
  }

  Bookings bookings{{{kBookingId,
                      [](const BookingOverview& b) {
                        return QVariant::fromValue<qint64>(b.booking.id.value_or(0));
                      }}},
                    [](const BookingOverview& b) { return b.booking.id; }};
  ReceptieView view{bookings};
};

struct SortCase {
  SortBy sort;
  std::vector<std::int64_t> ids;
};

TEST_F(ReceptieViewTest, EachOrderBreaksItsTiesByStartTimeThenMNumber) {
  view.setOnlyOpen(false);
  const std::vector<SortCase> cases = {
      // 4 and 2 start at 9 with the same M-number: the id decides.
      {SortBy::Aankomsttijd, {5, 2, 4, 1, 3}},
      // 12:00, then 12:30 twice by start time (5 at 8, 1 at 10), 13:00, none last.
      {SortBy::Lunchtijd, {2, 5, 1, 4, 3}},
      {SortBy::MNummer, {3, 2, 4, 1, 5}},
      // "teamdag" twice, told apart by the start time.
      {SortBy::Alfabetisch, {4, 2, 5, 1, 3}},
  };
  for (const SortCase& c : cases) {
    view.setSortBy(c.sort);
    EXPECT_EQ(ids(), c.ids) << static_cast<int>(c.sort);
  }
}

struct FilterCase {
  bool onlyOpen;
  const char* search;
  std::vector<std::int64_t> ids;
};

TEST_F(ReceptieViewTest, SwitchAndSearchNarrowTogether) {
  const std::vector<FilterCase> cases = {
      {true, "", {5, 4, 1, 3}},  // 5 has its key back but lunch still to come
      {false, "", {5, 2, 4, 1, 3}}, {false, "  TEAMDAG ", {1, 3}},
      {false, "kelder", {4}},   // the room that replaced it
      {false, "zaal ede", {}},  // the replaced room is not searched
      {false, "m-2", {2, 4}},       {true, "m-2", {4}},
  };
  for (const FilterCase& c : cases) {
    view.setOnlyOpen(c.onlyOpen);
    view.setSearchText(QString::fromUtf8(c.search));
    EXPECT_EQ(ids(), c.ids) << c.onlyOpen << " '" << c.search << "'";
  }
}

TEST_F(ReceptieViewTest, ChangesMoveRowsInPlaceAndRowsKeepTheirIdentity) {
  view.setOnlyOpen(false);
  QSignalSpy resets(&view, &QAbstractItemModel::modelReset);
  const QPersistentModelIndex audit = view.index(2, 0);
  ASSERT_EQ(view.bookingAt(audit.row()).booking.id, 4);

  view.setSortBy(SortBy::Alfabetisch);
  EXPECT_EQ(audit.row(), 0);
  view.setSearchText(QStringLiteral("a"));
  view.setOnlyOpen(true);
  ASSERT_TRUE(audit.isValid());
  EXPECT_EQ(view.bookingAt(audit.row()).booking.id, 4);

  // An answer that closes a booking takes its row out, still without a reset.
  BookingOverview handedIn = bookings.records()[3];
  handedIn.receptionStatus.keyStatus = KeyStatus::returned;
  handedIn.receptionStatus.lunchStatus = MealStatus::done;
  ASSERT_TRUE(bookings.patchById(handedIn, {kBookingId}));
  EXPECT_FALSE(audit.isValid());
  EXPECT_EQ(resets.size(), 0);
}

}  // namespace
}  // namespace dzr::receptie
