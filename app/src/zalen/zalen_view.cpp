#include "zalen/zalen_view.hpp"

namespace dzr::zalen {

ZalenView::ZalenView(const app::RecordListModel<RoomCard>& cards, QObject* parent)
    : SortFilterModel(parent), cards_(cards) {
  // The list model is only read here; the proxy never writes through to it.
  setSourceModel(const_cast<app::RecordListModel<RoomCard>*>(&cards));
}

void ZalenView::setActionNeededOnly(bool only) {
  if (only == actionNeededOnly_) return;
  actionNeededOnly_ = only;
  // The late rooms lead only under "Actie nodig".
  invalidate();
  Q_EMIT actionNeededOnlyChanged();
}

void ZalenView::setSearchText(const QString& text) {
  if (text == searchText_) return;
  // Only trimmed text takes part in the match, so going from "zaal" to "zaal " skips the filter
  // but still announces the new text.
  const bool narrows = text.trimmed() != searchText_.trimmed();
  searchText_ = text;
  if (narrows) invalidateFilter();
  Q_EMIT searchTextChanged();
}

const RoomCard& ZalenView::cardAt(int row) const {
  // Shown rows differ from record positions, so the row is mapped back first.
  return at(mapToSource(index(row, 0)).row());
}

bool ZalenView::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  const RoomCard& card = at(sourceRow);
  return passesFilter(card.name, card.status, searchText_, actionNeededOnly_, card.late);
}

bool ZalenView::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  return shownBefore(at(left.row()), at(right.row()), actionNeededOnly_);
}

}  // namespace dzr::zalen
