#pragma once
// A booking's detail page: the overview it was opened with, its booking as the server last
// answered a room change, and its history (the booking's change-log entries, newest first),
// loaded when the model is made and reloaded silently on every change event of the booking's
// location. QML owns it and may keep it a while after its page closed: from then on it follows
// nothing, and a room change answered after that tells nothing.

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "common/record_list_model.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::client {
class LocationWatch;
}

namespace dzr::bookings {

class BookingDetailModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A list opens a booking's detail page")
  /// The app bar: the M-number.
  Q_PROPERTY(QString title READ title NOTIFY bookingChanged)
  Q_PROPERTY(QString monitorText READ monitorText NOTIFY bookingChanged)
  Q_PROPERTY(bool cancelled READ cancelled NOTIFY bookingChanged)
  /// [{ label, value }] in order.
  Q_PROPERTY(QVariantList fields READ fields NOTIFY bookingChanged)
  Q_PROPERTY(QStringList catering READ catering CONSTANT)
  Q_PROPERTY(QStringList materials READ materials CONSTANT)
  /// "Planning bewerken" in the app bar.
  Q_PROPERTY(bool canChangeRoom READ canChangeRoom NOTIFY bookingChanged)
  /// The room shown, the booking tool's own, and whether an override is set.
  Q_PROPERTY(QString room READ room NOTIFY bookingChanged)
  Q_PROPERTY(QString orvoRoom READ orvoRoom NOTIFY bookingChanged)
  Q_PROPERTY(bool hasOverride READ hasOverride NOTIFY bookingChanged)
  /// "Historie": rows with the roles summary and subtitle, newest first.
  Q_PROPERTY(dzr::app::RecordListModelBase* history READ historyValue CONSTANT)
  /// The plain line in place of the rows: "Laden…" until the first answer, "Nog geen
  /// wijzigingen" without entries, "Kan de historie niet laden: …" after a failed first load;
  /// empty while rows are shown.
  Q_PROPERTY(QString historyNote READ historyNote NOTIFY historyChanged)

 public:
  BookingDetailModel(BookingOverview overview, bool planningAnywhere, QObject* parent = nullptr);
  ~BookingDetailModel() override;

  const Booking& booking() const { return booking_; }
  QString title() const;
  QString monitorText() const;
  bool cancelled() const;
  QVariantList fields() const;
  QStringList catering() const;
  QStringList materials() const;
  bool canChangeRoom() const;
  QString room() const;
  QString orvoRoom() const;
  bool hasOverride() const { return booking_.zaalOverride.has_value(); }
  const app::RecordListModel<ChangeLogEntry>& history() const { return history_; }
  app::RecordListModelBase* historyValue() { return &history_; }
  QString historyNote() const;

  /// The room dialog's result: blank (or "Terugzetten naar Orvo") takes the override away.
  /// The page shows the server's answer; a failure shows only its friendly text.
  Q_INVOKABLE void changeRoom(const QString& typed);
  /// The page is gone: a failure that arrives later is not shown.
  Q_INVOKABLE void pageClosed();

 Q_SIGNALS:
  void bookingChanged();
  void historyChanged();

 private:
  /// A visible load shows its failure; a silent one keeps the rows shown and drops it.
  void loadHistory(bool silent);

  const BookingOverview overview_;
  Booking booking_;
  bool planningAnywhere_ = false;
  bool pageClosed_ = false;
  app::RecordListModel<ChangeLogEntry> history_;
  bool historyLoaded_ = false;
  QString historyProblem_;
  std::uint64_t latestHistoryCall_ = 0;
  std::unique_ptr<client::LocationWatch> watch_;
};

}  // namespace dzr::bookings
