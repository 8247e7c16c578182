#pragma once
// A booking's detail page: the overview it was opened with, and its booking as the server last
// answered a room change. It loads nothing and follows nothing. QML owns it and may keep it a
// while after its page closed: a room change answered after that tells nothing.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "dzr/protocol/models.hpp"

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

 public:
  BookingDetailModel(BookingOverview overview, bool planningAnywhere, QObject* parent = nullptr);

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

  /// The room dialog's result: blank (or "Terugzetten naar Orvo") takes the override away.
  /// The page shows the server's answer; a failure shows only its friendly text.
  Q_INVOKABLE void changeRoom(const QString& typed);
  /// The page is gone: a failure that arrives later is not shown.
  Q_INVOKABLE void pageClosed() { pageClosed_ = true; }

 Q_SIGNALS:
  void bookingChanged();

 private:
  const BookingOverview overview_;
  Booking booking_;
  bool planningAnywhere_ = false;
  bool pageClosed_ = false;
};

}  // namespace dzr::bookings
