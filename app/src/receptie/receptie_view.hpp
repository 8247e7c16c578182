#pragma once
// The reception list as shown: only the open bookings or all of them, narrowed by the search
// text, in the chosen order. Each change moves rows in place, so the list keeps its position.

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "common/record_list_model.hpp"
#include "common/sort_filter_model.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::receptie {

class ReceptieView : public app::SortFilterModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The Receptie page model owns its view")
  Q_PROPERTY(SortBy sortBy READ sortBy WRITE setSortBy NOTIFY sortOrderChanged)
  Q_PROPERTY(bool onlyOpen READ onlyOpen WRITE setOnlyOpen NOTIFY onlyOpenChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

 public:
  /// The orders of the sort menu, in its order.
  enum class SortBy { Aankomsttijd, Lunchtijd, MNummer, Alfabetisch };
  Q_ENUM(SortBy)

  explicit ReceptieView(const app::RecordListModel<BookingOverview>& bookings,
                        QObject* parent = nullptr);

  SortBy sortBy() const { return sortOrderAs<SortBy>(); }
  void setSortBy(SortBy sort) { setSortOrder(static_cast<int>(sort)); }
  bool onlyOpen() const { return onlyOpen_; }
  void setOnlyOpen(bool onlyOpen);
  const QString& searchText() const { return searchText_; }
  void setSearchText(const QString& text);

  /// The booking shown in this row.
  const BookingOverview& bookingAt(int row) const;

 Q_SIGNALS:
  void onlyOpenChanged();
  void searchTextChanged();

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  const BookingOverview& at(int sourceRow) const {
    return bookings_.records()[static_cast<std::size_t>(sourceRow)];
  }

  const app::RecordListModel<BookingOverview>& bookings_;
  bool onlyOpen_ = true;
  QString searchText_;
};

}  // namespace dzr::receptie
