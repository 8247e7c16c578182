/*
 * Filters and sorts the reception rows by handing each decision to the plain functions of the
 * reception rules. A change of the switch or the search reruns the filter, while the order is read
 * from the base class at every comparison.
 */
#include "receptie/receptie_view.hpp"

#include "receptie/receptie_rules.hpp"

namespace dzr::receptie {

// lessThan casts the sort number straight to the rules' enum, so an order put before the last one
// must go into both enums.
static_assert(static_cast<int>(ReceptieView::SortBy::Alfabetisch) ==
                  static_cast<int>(receptie::SortBy::alfabetisch),
              "the view's orders are the rules' orders, in the same order");

ReceptieView::ReceptieView(const app::RecordListModel<BookingOverview>& bookings, QObject* parent)
    : SortFilterModel(parent), bookings_(bookings) {
  // The list model is only read here; the proxy never writes through to it.
  setSourceModel(const_cast<app::RecordListModel<BookingOverview>*>(&bookings));
}

void ReceptieView::setOnlyOpen(bool onlyOpen) {
  if (onlyOpen == onlyOpen_) return;
  onlyOpen_ = onlyOpen;
  invalidateFilter();
  Q_EMIT onlyOpenChanged();
}

void ReceptieView::setSearchText(const QString& text) {
  if (text == searchText_) return;
  // "zaal" and "zaal " find the same rows, so a typed space skips the refiltering but still
  // signals the new text.
  const bool narrows = text.trimmed() != searchText_.trimmed();
  searchText_ = text;
  if (narrows) invalidateFilter();
  Q_EMIT searchTextChanged();
}

// The row counts in the filtered and sorted list, so it is mapped back before the record is looked
// up.
const BookingOverview& ReceptieView::bookingAt(int row) const {
  return at(mapToSource(index(row, 0)).row());
}

bool ReceptieView::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  return isShown(at(sourceRow), onlyOpen_, searchText_);
}

bool ReceptieView::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  return sortsBefore(at(left.row()), at(right.row()), static_cast<receptie::SortBy>(sortOrder()));
}

}  // namespace dzr::receptie
