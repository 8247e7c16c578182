/*
 * Restacks the children of a view's contentItem so that their sibling order follows their
 * positions. A new view or a change in its children leads to sortLater(), which folds a burst of
 * changes into one queued sort().
 */
#include "tab_order.hpp"

#include <algorithm>

namespace dzr::controls {

TabOrder::TabOrder(QObject* parent) : QObject(parent) {}

void TabOrder::setView(QQuickItem* view) {
  if (view == view_) return;
  QObject::disconnect(childrenWatch_);
  view_ = view;
  content_ = view ? view->property("contentItem").value<QQuickItem*>() : nullptr;
  if (content_) {
    childrenWatch_ = connect(content_, &QQuickItem::childrenChanged, this, &TabOrder::sortLater);
  }
  sortLater();
  Q_EMIT viewChanged();
}

void TabOrder::sortLater() {
  if (sortPending_) return;
  sortPending_ = true;
  // The list places a new row after adding it: sort once the places are set.
  QMetaObject::invokeMethod(
      this,
      [this] {
        sortPending_ = false;
        sort();
      },
      Qt::QueuedConnection);
}

void TabOrder::sort() {
  if (!content_) return;
  QList<QQuickItem*> children = content_->childItems();
  const auto above = [](const QQuickItem* a, const QQuickItem* b) {
    return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
  };
  if (std::is_sorted(children.begin(), children.end(), above)) return;
  std::stable_sort(children.begin(), children.end(), above);
  // Each item goes directly above its already placed predecessor, so one pass from the front
  // settles the order; a list already in order never gets here.
  for (qsizetype i = 1; i < children.size(); ++i) children[i]->stackAfter(children[i - 1]);
}

}  // namespace dzr::controls
