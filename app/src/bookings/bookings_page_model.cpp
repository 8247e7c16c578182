/*
 * Feeds the bookings list: fetch() asks for the rows of the chosen period, its callback puts them
 * in bookings_, and the view over that list hides those the search does not match. Changing the
 * period starts a new load, while changing the search only filters the rows already held.
 */
#include "bookings/bookings_page_model.hpp"

#include "auth/permissions.hpp"
#include "common/local_date.hpp"

namespace dzr::bookings {

// fetch() casts Range straight to RangeFilter, so both enums must number their periods alike.
static_assert(static_cast<int>(BookingsPageModel::Range::Alles) ==
                  static_cast<int>(RangeFilter::alles),
              "the page's periods are the rules' periods, in the same order");

BookingsView::BookingsView(const app::RecordListModel<BookingOverview>& bookings, QObject* parent)
    : SortFilterModel(parent), bookings_(bookings) {
  // setSourceModel() takes a non-const pointer; the view's own code reads the list only through
  // the const reference.
  setSourceModel(const_cast<app::RecordListModel<BookingOverview>*>(&bookings));
}

void BookingsView::setSearchText(const QString& text) {
  if (text == searchText_) return;
  searchText_ = text;
  invalidateFilter();
}

// The source row is used directly as an index into records(), so the model's rows and its records
// must stay in the same order.
bool BookingsView::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  return matches(bookings_.records()[static_cast<std::size_t>(sourceRow)], searchText_);
}

// view_ keeps a reference to bookings_, so bookings_ must stay declared before it: made first,
// destroyed last.
BookingsPageModel::BookingsPageModel(QObject* parent)
    : LocationBoundModel(QStringLiteral("Boekingen"), parent),
      bookings_(
          {
              {"bookingId",
               [](const BookingOverview& b) {
                 return QVariant::fromValue<qint64>(b.booking.id.value_or(0));
               }},
              {"title",
               [](const BookingOverview& b) {
                 return QString::fromStdString(b.booking.monitorText);
               }},
              {"line", [](const BookingOverview& b) { return rowLine(b); }},
              {"cancelled",
               [](const BookingOverview& b) { return b.booking.cancelled.value_or(false); }},
          },
          [](const BookingOverview& b) { return b.booking.id; }),
      view_(bookings_) {
  keepOffline(QStringLiteral("boekingen"));
}

QFuture<BookingsPageModel::Commit> BookingsPageModel::fetch(const Location& location) {
  // Worked out anew for each fetch, so the week and month move along with the local date.
  const RangeBounds bounds = rangeBounds(static_cast<RangeFilter>(range_), app::todayAsUtc());
  // The period's number is part of the name, from "bookings:0" for the week to "bookings:2" for
  // all time, which keeps the periods' rows apart.
  return cached(
      "bookings:" + std::to_string(static_cast<int>(range_)),
      [&] { return client().booking.search(*location.id, bounds.from, bounds.to, std::nullopt); },
      [this](std::vector<BookingOverview> rows) { bookings_.replaceInOrder(std::move(rows)); });
}

void BookingsPageModel::clearData() {
  bookings_.replaceInOrder({});
}

void BookingsPageModel::setRange(Range range) {
  if (range == range_) return;
  // Set before reload(), because fetch() takes the period from range_.
  range_ = range;
  Q_EMIT rangeChanged();
  reload();
}

void BookingsPageModel::setSearchText(const QString& text) {
  if (text == view_.searchText()) return;
  view_.setSearchText(text);
  Q_EMIT searchTextChanged();
}

// The detail model gets its own copy of the row, so a later load that replaces the list does not
// change an open page.
BookingDetailModel* BookingsPageModel::openDetail(qint64 bookingId) {
  const BookingOverview* b = bookings_.find(bookingId);
  if (!b) return nullptr;
  return app::handedToQml(new BookingDetailModel(*b, auth::hasPermissionAnywhere("planning")));
}

}  // namespace dzr::bookings
