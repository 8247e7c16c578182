#include "bookings/booking_detail_model.hpp"

#include "app/app_globals.hpp"
#include "bookings/bookings_rules.hpp"
#include "common/friendly_error.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"

namespace dzr::bookings {

BookingDetailModel::BookingDetailModel(BookingOverview overview, bool planningAnywhere,
                                       QObject* parent)
    : QObject(parent),
      overview_(std::move(overview)),
      booking_(overview_.booking),
      planningAnywhere_(planningAnywhere) {}

QString BookingDetailModel::title() const {
  return QString::fromStdString(booking_.mNumber);
}

QString BookingDetailModel::monitorText() const {
  return QString::fromStdString(booking_.monitorText);
}

bool BookingDetailModel::cancelled() const {
  return booking_.cancelled.value_or(false);
}

QVariantList BookingDetailModel::fields() const {
  QVariantList out;
  for (const DetailField& field : detailFields(booking_, overview_.organization)) {
    out.append(QVariantMap{{QStringLiteral("label"), field.label},
                           {QStringLiteral("value"), field.value}});
  }
  return out;
}

QStringList BookingDetailModel::catering() const {
  return cateringLines(overview_.cateringItems);
}

QStringList BookingDetailModel::materials() const {
  return materialLines(overview_.materialItems);
}

bool BookingDetailModel::canChangeRoom() const {
  return bookings::canChangeRoom(planningAnywhere_, booking_);
}

QString BookingDetailModel::room() const {
  return QString::fromStdString(effectiveZaal(booking_));
}

QString BookingDetailModel::orvoRoom() const {
  return QString::fromStdString(booking_.zaal);
}

void BookingDetailModel::changeRoom(const QString& typed) {
  if (!canChangeRoom() || !booking_.id) return;
  client::whenDone(
      app::AppGlobals::current().client().booking.setZaalOverride(*booking_.id,
                                                                   roomOverride(typed)),
      this,
      [this](Booking answer) {
        booking_ = std::move(answer);
        Q_EMIT bookingChanged();
      },
      [this](const std::exception_ptr& error) {
        if (!pageClosed_) app::Notifier::instance().show(app::friendlyError(error));
      });
}

}  // namespace dzr::bookings
