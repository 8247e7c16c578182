#pragma once
// The sorting and filtering of a page's list, as a proxy over its RecordListModel.
//
// A screen derives, declares its sort orders and filters as Q_ENUMs and reads them through
// sortOrderAs<E>() / filterAs<E>() in lessThan() and filterAcceptsRow(). QML sets the two
// properties; a change re-filters or re-sorts the rows in place (rows come and go, the view
// keeps its place), never with a reset.
//
//   class RoomsView : public SortFilterModel {
//     Q_OBJECT
//     QML_ELEMENT
//    public:
//     enum class Filter { All, Open, Done };
//     Q_ENUM(Filter)
//    protected:
//     bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
//   };

#include <QtQml/qqmlregistration.h>
#include <QSortFilterProxyModel>

namespace dzr::app {

class SortFilterModel : public QSortFilterProxyModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("SortFilterModel is the base of the pages' sorted and filtered lists")
  /// A value of the screen's sort enum.
  Q_PROPERTY(int sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
  /// A value of the screen's filter enum.
  Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY filterChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  int sortOrder() const { return sortOrder_; }
  void setSortOrder(int order);
  int filter() const { return filter_; }
  void setFilter(int filter);
  int count() const { return rowCount(); }

  template <class E>
  E sortOrderAs() const {
    return static_cast<E>(sortOrder_);
  }
  template <class E>
  E filterAs() const {
    return static_cast<E>(filter_);
  }

 Q_SIGNALS:
  void sortOrderChanged();
  void filterChanged();
  void countChanged();

 protected:
  /// Sorted from the start (ascending by lessThan) and kept sorted as rows change.
  explicit SortFilterModel(QObject* parent = nullptr);

 private:
  int sortOrder_ = 0;
  int filter_ = 0;
};

}  // namespace dzr::app
