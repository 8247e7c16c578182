/*
 * Backs a booking's detail page with two pieces of data: the fixed overview supplies organisation,
 * catering and materials, while booking_ starts as the overview's booking and is replaced by the
 * answer to each room change. History takes its own path: loads are numbered, and only the answer
 * to the latest one may touch the rows or the problem text. Both paths end in a callback that
 * updates the fields first and then emits the signal on which QML reads the getters again.
 */
#include "bookings/booking_detail_model.hpp"

#include "app/app_globals.hpp"
#include "bookings/bookings_rules.hpp"
#include "common/change_history.hpp"
#include "common/friendly_error.hpp"
#include "common/notifier.hpp"
#include "dzr/client/client.hpp"
#include "dzr/client/future.hpp"
#include "dzr/client/method_stream.hpp"

namespace dzr::bookings {

// booking_ is copied from overview_, not from the parameter, which has been moved from by then.
// This relies on overview_ being declared before booking_ in the class.
BookingDetailModel::BookingDetailModel(BookingOverview overview, bool planningAnywhere,
                                       QObject* parent)
    : QObject(parent),
      overview_(std::move(overview)),
      booking_(overview_.booking),
      planningAnywhere_(planningAnywhere),
      history_(app::changeLogRoles()) {
  // Without an id there is no entity to ask history for, and loadHistory() dereferences the id, so
  // neither the first load nor the watch is set up.
  if (!booking_.id) return;
  loadHistory(false);
  // What changed is not looked at: any change at the location may be one of this booking's.
  watch_ = app::AppGlobals::current().client().realtime.watchLocation(booking_.locationId);
  // The connection ends with the watch object, so resetting watch_ is enough to stop these
  // reloads.
  connect(watch_.get(), &client::LocationWatch::changed, this, [this] { loadHistory(true); });
}

// Defined here because the header only forward-declares LocationWatch, and the unique_ptr needs
// the complete type to delete it.
BookingDetailModel::~BookingDetailModel() = default;

void BookingDetailModel::pageClosed() {
  pageClosed_ = true;
  watch_.reset();
}

void BookingDetailModel::loadHistory(bool silent) {
  // With loads 1 and 2 both under way, answer 1 finds the counter at 2 and is dropped, whichever
  // of the two arrives first.
  const std::uint64_t asked = ++latestHistoryCall_;
  client::whenDone(
      app::AppGlobals::current().client().changeLog.forEntity(booking_.locationId, "booking",
                                                               *booking_.id),
      this,
      [this, asked](std::vector<ChangeLogEntry> entries) {
        if (asked != latestHistoryCall_) return;  // a later load is under way
        history_.replaceInOrder(std::move(entries));
        // Stays true from the first good answer on, so a later silent failure leaves rows and note
        // alone.
        historyLoaded_ = true;
        historyProblem_.clear();
        Q_EMIT historyChanged();
      },
      [this, asked, silent](const std::exception_ptr& error) {
        // A silent reload keeps the rows it would have replaced; with none yet, say why.
        if (asked != latestHistoryCall_ || (silent && historyLoaded_)) return;
        historyProblem_ = app::loadErrorText(QStringLiteral("de historie"), error);
        Q_EMIT historyChanged();
      });
}

// The problem is tested first: after a failed first load historyLoaded_ is still false, and the
// note would otherwise stay at "Laden…".
QString BookingDetailModel::historyNote() const {
  if (!historyProblem_.isEmpty()) return historyProblem_;
  if (!historyLoaded_) return QStringLiteral("Laden…");
  if (history_.count() == 0) return QStringLiteral("Nog geen wijzigingen.");
  return {};
}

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

// Checks the permission and the cancelled flag again at the moment of the call, because booking_
// may have been replaced since the dialog opened.
void BookingDetailModel::changeRoom(const QString& typed) {
  if (!canChangeRoom() || !booking_.id) return;
  client::whenDone(
      app::AppGlobals::current().client().booking.setZaalOverride(*booking_.id,
                                                                   roomOverride(typed)),
      this,
      [this](Booking answer) {
        // The whole booking is replaced, not just its room, so the title, cancelled state and
        // fields follow the same answer.
        booking_ = std::move(answer);
        Q_EMIT bookingChanged();
      },
      [this](const std::exception_ptr& error) {
        // The flag is read when the failure arrives, so closing the page while the call is under
        // way also silences it.
        if (!pageClosed_) app::Notifier::instance().show(app::friendlyError(error));
      });
}

}  // namespace dzr::bookings
