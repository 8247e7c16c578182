/*
 * Keeps a proxy's rows in order and turns its row signals into one count signal. Each setter
 * stores a plain int for the subclass to cast, then has the proxy look at its rows again.
 */
#include "common/sort_filter_model.hpp"

namespace dzr::app {

SortFilterModel::SortFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
  setDynamicSortFilter(true);
  // Dynamic sorting needs a sort column to work on; this picks column 0, ascending.
  sort(0);
  connect(this, &QAbstractItemModel::rowsInserted, this, &SortFilterModel::countChanged);
  connect(this, &QAbstractItemModel::rowsRemoved, this, &SortFilterModel::countChanged);
  connect(this, &QAbstractItemModel::modelReset, this, &SortFilterModel::countChanged);
  connect(this, &QAbstractItemModel::layoutChanged, this, &SortFilterModel::countChanged);
}

void SortFilterModel::setSortOrder(int order) {
  if (order == sortOrder_) return;
  sortOrder_ = order;
  invalidate();  // re-sorts with a layout change, no reset
  Q_EMIT sortOrderChanged();
}

void SortFilterModel::setFilter(int filter) {
  if (filter == filter_) return;
  filter_ = filter;
  invalidateFilter();
  Q_EMIT filterChanged();
}

}  // namespace dzr::app
