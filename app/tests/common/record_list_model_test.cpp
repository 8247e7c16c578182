// The record list that pages keep in step with the server by id, and the sorting and filtering
// proxy over it: which rows a change names, and that re-filtering never resets the view.
#include <optional>
#include <string>
#include <type_traits>

#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "common/record_list_model.hpp"
#include "common/sort_filter_model.hpp"

namespace dzr::app {
namespace {

// Checks a list model that finds its rows by record id, and a proxy that filters and sorts it, by
// the rows that result and by the signals sent on the way. A small record with an optional id is
// wrapped in a model with three roles; the proxy reads that model's records directly. Except in
// the first test, the spies are attached after the opening reset, so filling the model is not
// counted. Each test builds its own model, so no test depends on another.
struct Room {
  std::optional<std::int64_t> id;
  std::string name;
  // The default lets the move test write records with only an id and a name.
  int guests = 0;
};
// The same constant stands in the role table and in the changed-roles lists, so the two cannot
// differ in spelling.
constexpr RoleOf<Room> kGuests{"guests"};

// Only the role table is handed to the base here; the Card model further down also passes a
// function that gives the id.
class Rooms : public RecordListModel<Room> {
 public:
  // The order of this table matters: a change that names every role lists them as roomId, name,
  // guests, and the tests compare whole lists. A record without an id shows roomId 0. The id is
  // stored as qint64 explicitly because std::int64_t may be another integer type on some
  // platforms.
  Rooms()
      : RecordListModel(
            {{"roomId",
              [](const Room& r) { return QVariant::fromValue<qint64>(r.id.value_or(0)); }},
             {"name", [](const Room& r) { return QString::fromStdString(r.name); }},
             {kGuests, [](const Room& r) { return r.guests; }}}) {}

  // Reads through data() and the name role instead of the records, so a comparison sees the order
  // that a view would see.
  QStringList names() const {
    QStringList out;
    for (int row = 0; row < rowCount(); ++row) out << data(index(row), role("name")).toString();
    return out;
  }
};

/// The rows (first argument) and roles (third) of one dataChanged.
struct Change {
  // Both ends are included, as in Qt's signal: a change of one row has first equal to last.
  int first, last;
  // Comparisons depend on the order of the numbers. In Qt an empty list here means that any role
  // may have changed.
  QList<int> roles;
};
// The index must be smaller than spy.size(). Only row numbers are kept and no model index, so the
// result can still be used after the model has changed again.
Change changeAt(QSignalSpy& spy, qsizetype i) {
  const QList<QVariant>& arguments = spy.at(i);
  return {arguments[0].toModelIndex().row(), arguments[1].toModelIndex().row(),
          arguments[2].value<QList<int>>()};
}

TEST(RecordListModel, ResetGivesRowsWithTheTablesRoles) {
  Rooms rooms;
  // Attached while the model is still empty, so the step from 0 to 2 rows must show up as one
  // countChanged.
  QSignalSpy counts(&rooms, &RecordListModelBase::countChanged);
  rooms.reset({{1, "Aula", 40}, {2, "Serre", 0}});
  EXPECT_EQ(rooms.count(), 2);
  EXPECT_EQ(counts.size(), 1);
  EXPECT_EQ(rooms.roleNames().value(rooms.role("guests")), "guests");
  EXPECT_EQ(rooms.role("unknown"), -1);
  EXPECT_EQ(rooms.data(rooms.index(1), rooms.role("name")).toString(), "Serre");
  EXPECT_EQ(rooms.data(rooms.index(0), rooms.role("guests")).toInt(), 40);
  // A built-in role that the table does not list gives an invalid QVariant; it does not fall back
  // to the name.
  EXPECT_EQ(rooms.data(rooms.index(0), Qt::DisplayRole), QVariant());
  // guests is the last entry of the table, so the number after it must not be a role either.
  EXPECT_EQ(rooms.data(rooms.index(0), rooms.role("guests") + 1), QVariant());

  rooms.reset({{7, "Kelder", 3}, {8, "Zolder", 4}});  // same count: no countChanged
  EXPECT_EQ(counts.size(), 1);
  // The second reset must replace the lookup by id along with the records: id 1 may no longer lead
  // to a row.
  EXPECT_EQ(rooms.find(1), nullptr);
  EXPECT_EQ(rooms.find(8)->name, "Zolder");
}

TEST(RecordListModel, PatchFindsTheRowByIdAfterRowsMoved) {
  Rooms rooms;
  rooms.reset({{1, "Aula", 40}, {2, "Serre", 0}, {3, "Kelder", 12}});
  // This is row 2. Once id 1 is gone Kelder stands in row 1, and the old number would point past
  // the two rows that are left.
  const int rowSeenBeforeTheCall = *rooms.rowOf(3);  // what a careless action would keep
  ASSERT_TRUE(rooms.removeById(1));                  // a reload or another action moved the rows

  QSignalSpy changes(&rooms, &QAbstractItemModel::dataChanged);
  // The whole record is handed over, not just the new number of guests; the list of roles only
  // tells what to announce.
  ASSERT_TRUE(rooms.patchById({3, "Kelder", 14}, {kGuests}));
  ASSERT_EQ(changes.size(), 1);
  const Change change = changeAt(changes, 0);
  EXPECT_EQ(change.first, 1);
  EXPECT_EQ(change.last, 1);
  EXPECT_NE(change.first, rowSeenBeforeTheCall);
  EXPECT_EQ(change.roles, QList<int>{rooms.role("guests")});
  EXPECT_EQ(rooms.data(rooms.index(1), rooms.role("guests")).toInt(), 14);
  EXPECT_EQ(rooms.names(), (QStringList{"Serre", "Kelder"}));

  // A caller that cannot tell what changed names every role.
  ASSERT_TRUE(rooms.patchById({2, "Serre (groot)", 5}));
  // The spy still holds the first patch, so this one is at index 1. Serre moved up to row 0 when
  // Aula was removed.
  const Change all = changeAt(changes, 1);
  EXPECT_EQ(all.first, 0);
  EXPECT_EQ(all.roles,
            (QList<int>{rooms.role("roomId"), rooms.role("name"), rooms.role("guests")}));
}

// Ids 1, 2, 3, 4 are answered with 5, 3, 1, 4. Id 2 leaves, the rows 1, 3 and 4 keep their old
// order, and 5 goes to the end although the answer lists it first.
TEST(RecordListModel, ReplacingKeepsStayingRowsInPlaceWithoutAReset) {
  Rooms rooms;
  rooms.reset({{1, "Aula", 40}, {2, "Serre", 0}, {3, "Kelder", 12}, {4, "Zolder", 2}});
  // Stands for what a view holds on to, such as a selection. It follows its row through announced
  // removals and insertions, but a reset would make it invalid.
  const QPersistentModelIndex kelder = rooms.index(2);
  QSignalSpy resets(&rooms, &QAbstractItemModel::modelReset);
  QSignalSpy removed(&rooms, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(&rooms, &QAbstractItemModel::rowsInserted);
  QSignalSpy changes(&rooms, &QAbstractItemModel::dataChanged);
  QSignalSpy counts(&rooms, &RecordListModelBase::countChanged);

  // Serre is gone, Kelder has new guests, Tuin is new; the order of the answer does not matter.
  rooms.replaceKeepingRows({{5, "Tuin", 8}, {3, "Kelder", 20}, {1, "Aula", 40}, {4, "Zolder", 2}});
  EXPECT_EQ(rooms.names(), (QStringList{"Aula", "Kelder", "Zolder", "Tuin"}));
  EXPECT_EQ(resets.size(), 0);
  EXPECT_EQ(removed.size(), 1);
  EXPECT_EQ(inserted.size(), 1);
  // Room has no operator==, so Kelder cannot be singled out by comparing records; the rows that
  // stay are expected to share one signal.
  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(counts.size(), 0);  // four rows before and after
  ASSERT_TRUE(kelder.isValid());
  EXPECT_EQ(kelder.row(), 1);
  EXPECT_EQ(rooms.data(kelder, rooms.role("guests")).toInt(), 20);
  EXPECT_EQ(*rooms.rowOf(5), 3);
  EXPECT_FALSE(rooms.rowOf(2));

  // An empty answer takes the four rows away by removal, not by a reset, and the count goes from 4
  // to 0 in one signal.
  rooms.replaceKeepingRows({});
  EXPECT_EQ(rooms.count(), 0);
  EXPECT_EQ(counts.size(), 1);
  EXPECT_EQ(resets.size(), 0);
}

/// A record that compares: a rebuild names only the rows whose record changed.
struct Card {
  // Not optional as in Room, which is why the function given to the model wraps it in a
  // std::optional.
  std::int64_t id = 0;
  int guests = 0;
  // Compares both fields, so a record with the same id but other guests counts as changed.
  bool operator==(const Card&) const = default;
};

// Rows 1 and 2 change and are neighbours, row 3 stays equal, row 4 changes: that makes the runs
// 1–2 and 4–4. A signal for each row would give three, and one signal over the whole range would
// name rows that are the same.
TEST(RecordListModel, ReplacingRecordsThatCompareNamesOnlyTheChangedRowsInRuns) {
  RecordListModel<Card> cards({{"guests", [](const Card& c) { return c.guests; }}},
                              [](const Card& c) { return std::optional<std::int64_t>(c.id); });
  cards.reset({{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}});
  QSignalSpy changes(&cards, &QAbstractItemModel::dataChanged);

  cards.replaceKeepingRows({{1, 10}, {2, 21}, {3, 31}, {4, 40}, {5, 51}});
  ASSERT_EQ(changes.size(), 2);
  EXPECT_EQ(changeAt(changes, 0).first, 1);
  EXPECT_EQ(changeAt(changes, 0).last, 2);
  EXPECT_EQ(changeAt(changes, 1).first, 4);
  EXPECT_EQ(changeAt(changes, 1).last, 4);
  EXPECT_EQ(cards.data(cards.index(2), cards.role("guests")).toInt(), 31);

  cards.replaceKeepingRows({{1, 10}, {2, 21}, {3, 31}, {4, 40}, {5, 51}});
  EXPECT_EQ(changes.size(), 2);  // nothing changed, nothing named
}

TEST(RecordListModel, AppendAddsAtTheEndOrPatchesAKnownId) {
  Rooms rooms;
  rooms.reset({{1, "Aula", 40}});
  QSignalSpy inserted(&rooms, &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(&rooms, &QAbstractItemModel::dataChanged);
  rooms.append({2, "Serre", 0});
  EXPECT_EQ(inserted.size(), 1);
  // rowOf returns an optional; comparing it with a plain number also fails cleanly when it is
  // empty, where dereferencing it would be undefined.
  EXPECT_EQ(rooms.rowOf(2), 1);
  rooms.append({1, "Aula", 41});  // the server's answer for a row we already show
  EXPECT_EQ(inserted.size(), 1);
  EXPECT_EQ(changed.size(), 1);
  EXPECT_EQ(rooms.count(), 2);
  EXPECT_EQ(rooms.find(1)->guests, 41);
}

TEST(RecordListModel, PrependPutsANewRecordFirstAndMovesTheIndexOfTheOthers) {
  Rooms rooms;
  rooms.reset({{1, "Aula", 40}, {2, "Serre", 0}});
  QSignalSpy inserted(&rooms, &QAbstractItemModel::rowsInserted);
  QSignalSpy counted(&rooms, &RecordListModelBase::countChanged);
  rooms.prepend({3, "Kelder", 12});
  ASSERT_EQ(inserted.size(), 1);
  // The arguments of rowsInserted are the parent, the first row and the last row; 0 and 0 mean one
  // new row at the top.
  EXPECT_EQ(inserted[0][1].toInt(), 0);
  EXPECT_EQ(inserted[0][2].toInt(), 0);
  EXPECT_EQ(counted.size(), 1);
  EXPECT_EQ(rooms.names(), (QStringList{"Kelder", "Aula", "Serre"}));
  EXPECT_EQ(rooms.rowOf(3), 0);
  // Serre was in row 1. The lookup by id has to shift with the insertion, or the patch below would
  // write over Aula.
  EXPECT_EQ(rooms.rowOf(2), 2);
  ASSERT_TRUE(rooms.patchById({2, "Serre", 8}));  // found at its new row
  EXPECT_EQ(rooms.data(rooms.index(2), rooms.role("guests")).toInt(), 8);

  // An answer for a row already shown (a live reload brought it first) stays where it is.
  QSignalSpy changed(&rooms, &QAbstractItemModel::dataChanged);
  rooms.prepend({1, "Aula", 41});
  EXPECT_EQ(inserted.size(), 1);
  EXPECT_EQ(changed.size(), 1);
  EXPECT_EQ(rooms.names(), (QStringList{"Kelder", "Aula", "Serre"}));
  EXPECT_EQ(rooms.find(1)->guests, 41);
}

// Here the answer's order decides where a new row goes, while replaceKeepingRows puts it at the
// end.
TEST(RecordListModel, ReplacingInOrderPutsNewRowsWhereTheServerListsThem) {
  Rooms rooms;
  rooms.reset({{1, "Aula", 40}, {2, "Serre", 0}, {3, "Kelder", 12}});
  QSignalSpy resets(&rooms, &QAbstractItemModel::modelReset);
  QSignalSpy inserted(&rooms, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&rooms, &QAbstractItemModel::rowsRemoved);
  QSignalSpy counted(&rooms, &RecordListModelBase::countChanged);

  // A new one in front and one between, one gone: no reset, each row where it is listed.
  rooms.replaceInOrder({{4, "Zolder", 2}, {1, "Aula", 41}, {5, "Hal", 0}, {3, "Kelder", 12}});
  EXPECT_EQ(resets.size(), 0);
  EXPECT_EQ(removed.size(), 1);
  // Zolder and Hal are not neighbours in the answer, so each needs an insertion of its own. With
  // Serre gone, 3 - 1 + 2 gives 4 rows, and the count is announced once for the whole step.
  EXPECT_EQ(inserted.size(), 2);
  EXPECT_EQ(counted.size(), 1);
  EXPECT_EQ(rooms.names(), (QStringList{"Zolder", "Aula", "Hal", "Kelder"}));
  EXPECT_EQ(rooms.find(1)->guests, 41);
  EXPECT_EQ(rooms.rowOf(3), 3);
  EXPECT_EQ(rooms.rowOf(2), std::nullopt);

  // Rows that stay but changed places: a reset in the new order.
  rooms.replaceInOrder({{3, "Kelder", 12}, {4, "Zolder", 2}});
  // The list was Zolder, Aula, Hal, Kelder. The two that stay are now asked for the other way
  // round, which removing and inserting other rows cannot bring about.
  EXPECT_EQ(resets.size(), 1);
  EXPECT_EQ(rooms.names(), (QStringList{"Kelder", "Zolder"}));
  EXPECT_EQ(rooms.rowOf(4), 1);
}

TEST(RecordListModel, RemoveKeepsTheIndexOfTheRowsAfterIt) {
  Rooms rooms;
  rooms.reset({{1, "Aula", 40}, {2, "Serre", 0}, {3, "Kelder", 12}});
  QSignalSpy removed(&rooms, &QAbstractItemModel::rowsRemoved);
  ASSERT_TRUE(rooms.removeById(2));
  EXPECT_EQ(removed.size(), 1);
  EXPECT_EQ(rooms.rowOf(3), 1);
  EXPECT_EQ(rooms.rowOf(2), std::nullopt);
  EXPECT_EQ(rooms.names(), (QStringList{"Aula", "Kelder"}));
}

TEST(RecordListModel, MoveByIdMovesOneRowWithoutAReset) {
  Rooms rooms;
  rooms.reset({{1, "Aula"}, {2, "Serre"}, {3, "Zolder"}});
  QSignalSpy resets(&rooms, &QAbstractItemModel::modelReset);
  QSignalSpy moves(&rooms, &QAbstractItemModel::rowsMoved);
  QPersistentModelIndex aula(rooms.index(0));
  // The second argument is the row where the record ends up: Aula goes from 0 to 2 and is last of
  // three. Qt's beginMoveRows counts differently for a move down and would want 3 for this.
  EXPECT_TRUE(rooms.moveById(1, 2));
  EXPECT_EQ(rooms.names(), (QStringList{"Serre", "Zolder", "Aula"}));
  EXPECT_EQ(aula.row(), 2) << "the view follows the row";
  EXPECT_TRUE(rooms.moveById(3, 0));
  EXPECT_EQ(rooms.names(), (QStringList{"Zolder", "Serre", "Aula"}));
  EXPECT_EQ(rooms.rowOf(1), 2);
  EXPECT_EQ(rooms.rowOf(3), 0);
  EXPECT_EQ(moves.size(), 2);
  EXPECT_EQ(resets.size(), 0);
  // An unknown id and row 3, one past the last of three rows, are both refused without a signal.
  EXPECT_FALSE(rooms.moveById(9, 0));
  EXPECT_FALSE(rooms.moveById(1, 3));
  EXPECT_EQ(moves.size(), 2);
}

TEST(RecordListModel, UnknownIdsAreIgnoredAndReported) {
  Rooms rooms;
  rooms.reset({{1, "Aula", 40}});
  QSignalSpy anyChange(&rooms, &QAbstractItemModel::dataChanged);
  QSignalSpy removed(&rooms, &QAbstractItemModel::rowsRemoved);
  EXPECT_FALSE(rooms.patchById({9, "Weg", 1}));
  // A record without an id matches no row, even though its roomId role would read 0.
  EXPECT_FALSE(rooms.patchById({std::nullopt, "Zonder id", 1}));
  EXPECT_FALSE(rooms.removeById(9));
  EXPECT_EQ(anyChange.size(), 0);
  EXPECT_EQ(removed.size(), 0);
  EXPECT_EQ(rooms.names(), QStringList{"Aula"});
}

// A changed-roles list takes only role constants of the list's record type: a loose string, or a
// role of another type of record, does not build.
static_assert(!std::is_convertible_v<const char*, RoleOf<Room>>);
static_assert(!std::is_convertible_v<RoleOf<int>, RoleOf<Room>>);

TEST(RecordListModel, ARoleTheTableLacksRefreshesEveryRoleRatherThanNone) {
  Rooms rooms;
  rooms.reset({{1, "Aula", 40}, {2, "Serre", 0}});
  // The type is right, so this compiles; only the lookup in the table at run time can find that
  // there is no such role.
  constexpr RoleOf<Room> misspelt{"gusets"};
  QSignalSpy changes(&rooms, &QAbstractItemModel::dataChanged);
  // One unknown role widens the list to all three, instead of being dropped so that guests is left
  // alone. A view then refreshes too much but misses nothing.
  ASSERT_TRUE(rooms.patchById({2, "Serre", 8}, {kGuests, misspelt}));
  rooms.rolesChangedEverywhere({misspelt});
  rooms.rolesChangedEverywhere({kGuests});
  ASSERT_EQ(changes.size(), 3);
  const QList<int> every{rooms.role("roomId"), rooms.role("name"), rooms.role("guests")};
  EXPECT_EQ(changeAt(changes, 0).roles, every);
  EXPECT_EQ(changeAt(changes, 1).roles, every);
  EXPECT_EQ(changeAt(changes, 2).roles, QList<int>{rooms.role("guests")});
  // One signal spans the whole list, here rows 0 to 1.
  EXPECT_EQ(changeAt(changes, 2).first, 0);
  EXPECT_EQ(changeAt(changes, 2).last, 1);
}

/// A screen's view of the rooms: all or only the occupied ones, by name or by guests.
class RoomView : public SortFilterModel {
 public:
  // The choices pass through the proxy as plain ints and are turned back by filterAs and
  // sortOrderAs. A new view starts with the first value of each enum, All and ByName.
  enum class Filter { All, Occupied };
  enum class Sort { ByName, ByGuestsDescending };

  // rooms_ is set before setSourceModel runs, because from then on the proxy may call
  // filterAcceptsRow and lessThan, which both use it. The rooms must outlive the view.
  explicit RoomView(Rooms& rooms) : rooms_(rooms) { setSourceModel(&rooms); }

  // Counts the proxy's rows, but takes the role number from the source, whose roles the proxy
  // passes on.
  QStringList names() const {
    QStringList out;
    for (int row = 0; row < rowCount(); ++row)
      out << data(index(row, 0), rooms_.role("name")).toString();
    return out;
  }

 protected:
  // The row is one of the source model, not of the view, so it can index the records directly. The
  // parent plays no part in a flat list.
  bool filterAcceptsRow(int row, const QModelIndex&) const override {
    return filterAs<Filter>() == Filter::All ||
           rooms_.records()[static_cast<std::size_t>(row)].guests > 0;
  }
  // Both indexes belong to the source model. By guests the comparison is turned round, so 40 comes
  // before 12; both comparisons are strict, as sorting needs for equal records.
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
    const Room& a = rooms_.records()[static_cast<std::size_t>(left.row())];
    const Room& b = rooms_.records()[static_cast<std::size_t>(right.row())];
    return sortOrderAs<Sort>() == Sort::ByName ? a.name < b.name : a.guests > b.guests;
  }

 private:
  Rooms& rooms_;
};

TEST(SortFilterModel, FilterAndSortChangesMoveRowsWithoutAReset) {
  Rooms rooms;
  rooms.reset({{1, "Serre", 0}, {2, "Aula", 40}, {3, "Kelder", 12}});
  RoomView view(rooms);
  EXPECT_EQ(view.names(), (QStringList{"Aula", "Kelder", "Serre"}));

  QSignalSpy resets(&view, &QAbstractItemModel::modelReset);
  QSignalSpy removed(&view, &QAbstractItemModel::rowsRemoved);
  QSignalSpy filters(&view, &SortFilterModel::filterChanged);
  QSignalSpy counts(&view, &SortFilterModel::countChanged);
  view.setFilter(static_cast<int>(RoomView::Filter::Occupied));
  EXPECT_EQ(view.names(), (QStringList{"Aula", "Kelder"}));
  EXPECT_EQ(removed.size(), 1);
  EXPECT_EQ(filters.size(), 1);
  // How often the count is announced is left open; only filterChanged has a fixed number.
  EXPECT_GE(counts.size(), 1);
  EXPECT_EQ(view.count(), 2);
  view.setFilter(static_cast<int>(RoomView::Filter::Occupied));  // unchanged: nothing happens
  EXPECT_EQ(filters.size(), 1);

  // 40 before 12 is the same order as by name, so this sort only becomes visible with the patch
  // below, when Kelder gets 50 and passes Aula.
  view.setSortOrder(static_cast<int>(RoomView::Sort::ByGuestsDescending));
  EXPECT_EQ(view.names(), (QStringList{"Aula", "Kelder"}));
  // The server's answer re-sorts and re-filters the row, though it names only its own role.
  rooms.patchById({3, "Kelder", 50}, {kGuests});
  EXPECT_EQ(view.names(), (QStringList{"Kelder", "Aula"}));
  // With 0 guests Aula fails the Occupied filter and leaves the view, while its record stays in
  // the source.
  rooms.patchById({2, "Aula", 0}, {kGuests});
  EXPECT_EQ(view.names(), QStringList{"Kelder"});

  view.setFilter(static_cast<int>(RoomView::Filter::All));
  EXPECT_EQ(view.count(), 3);
  // Kelder leads with 50, but Aula and Serre both have 0 guests, so the order of those two is not
  // checked.
  EXPECT_EQ(view.names().front(), "Kelder");
  EXPECT_EQ(resets.size(), 0);
}

}  // namespace
}  // namespace dzr::app
