#pragma once
// The tab chain of a list in the order of its rows. Qt Quick tabs through an item's children in
// the order they were added, and a list adds rows as they scroll into its cache (a row above the
// first one built comes last), so without this the chain jumps between rows out of order.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace dzr::controls {

class TabOrder : public QObject {
  Q_OBJECT
  QML_ELEMENT
  /// The list (any Flickable): its content item's children are kept sorted top to bottom.
  Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)

 public:
  explicit TabOrder(QObject* parent = nullptr);

  QQuickItem* view() const { return view_; }
  void setView(QQuickItem* view);

  /// Puts the content's children in the order of their places, top to bottom, then left to right.
  Q_INVOKABLE void sort();

 Q_SIGNALS:
  void viewChanged();

 private:
  void sortLater();

  QPointer<QQuickItem> view_;
  QPointer<QQuickItem> content_;
  QMetaObject::Connection childrenWatch_;
  bool sortPending_ = false;
};

}  // namespace dzr::controls
