#pragma once
// "Boekingen": the bookings of the shown location for this week, this month or all time, in the
// server's order, narrowed as the user types; a row opens the booking's detail page.

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "bookings/booking_detail_model.hpp"
#include "bookings/bookings_rules.hpp"
#include "common/record_list_model.hpp"
#include "common/sort_filter_model.hpp"
#include "location/location_bound_model.hpp"

namespace dzr::bookings {

/// The rows shown: those the search matches, in the server's order.
class BookingsView : public app::SortFilterModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The Boekingen page model owns its view")

 public:
  explicit BookingsView(const app::RecordListModel<BookingOverview>& bookings,
                        QObject* parent = nullptr);
  void setSearchText(const QString& text);
  const QString& searchText() const { return searchText_; }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
    return left.row() < right.row();
  }

 private:
  const app::RecordListModel<BookingOverview>& bookings_;
  QString searchText_;
};

class BookingsPageModel : public location::LocationBoundModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(dzr::bookings::BookingsView* rows READ rows CONSTANT)
  Q_PROPERTY(Range range READ range WRITE setRange NOTIFY rangeChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

 public:
  /// The period chips, in their order.
  enum class Range { Week, Maand, Alles };
  Q_ENUM(Range)

  explicit BookingsPageModel(QObject* parent = nullptr);

  BookingsView* rows() { return &view_; }
  const app::RecordListModel<BookingOverview>& bookings() const { return bookings_; }
  Range range() const { return range_; }
  /// A period chip: a visible load of that period.
  void setRange(Range range);
  QString searchText() const { return view_.searchText(); }
  void setSearchText(const QString& text);

  /// The detail page of a listed booking (owned by QML); null for one no longer listed.
  Q_INVOKABLE dzr::bookings::BookingDetailModel* openDetail(qint64 bookingId);

 Q_SIGNALS:
  void rangeChanged();
  void searchTextChanged();

 protected:
  QFuture<Commit> fetch(const Location& location) override;
  void clearData() override;

 private:
  app::RecordListModel<BookingOverview> bookings_;
  BookingsView view_;
  Range range_ = Range::Week;
};

}  // namespace dzr::bookings
