/*
 * Holds what the user fills in while a box dialog is open, and tells the bound fields when it
 * changes. Edits to a delivery go through one helper that signals only on a real difference. The
 * draft does not fetch bookings itself: the page announces a request with bookingsRequested and
 * delivers the answer with setBookings, naming the day it was for. Picking another date empties
 * the booking list, so a late answer for the old day no longer fits. The draft for moving an entry
 * only offers a date window and checks the picked day against it.
 */
#include "dozenagenda/box_drafts.hpp"

#include "common/local_date.hpp"
#include "date_picker_rules.hpp"

namespace dzr::dozenagenda {

namespace {

constexpr const char* kManualChoice = "— handmatig invoeren —";

}  // namespace

BoxDraft::BoxDraft(DateTime now, QObject* parent)
    : QObject(parent), day_(app::localDayAsUtc(now)), now_(now) {}

// An entry without an id gets id 0, so entryId_ is set either way and editing() holds. The entry's
// barcodes are not copied into the input.
BoxDraft::BoxDraft(const BoxAgendaEntry& entry, DateTime now, QObject* parent)
    : QObject(parent),
      entryId_(entry.id.value_or(0)),
      day_(app::localDayAsUtc(entry.date)),
      now_(now) {
  input_.mNumber = QString::fromStdString(entry.mNumber);
  input_.organizationName = QString::fromStdString(entry.organizationName);
  input_.boxCount = entry.boxCount;
}

QString BoxDraft::title() const {
  return editing() ? QStringLiteral("Doos bewerken") : QStringLiteral("Doos toevoegen");
}

QString BoxDraft::confirmText() const {
  return editing() ? QStringLiteral("Opslaan") : QStringLiteral("Toevoegen");
}

// Compares the input before and after the change, so setting a field to its present value sends no
// signal, and a change of several fields sends one. A new field in BoxInput must join the
// comparison, or its edits go unnoticed.
template <class Change>
void BoxDraft::changing(Change change) {
  const BoxInput before = input_;
  change();
  if (input_.mNumber != before.mNumber || input_.organizationName != before.organizationName ||
      input_.boxCount != before.boxCount || input_.barcodes != before.barcodes) {
    Q_EMIT fieldsChanged();
  }
}

void BoxDraft::setMNumber(const QString& text) {
  changing([&] { input_.mNumber = text; });
}

void BoxDraft::setOrganizationName(const QString& text) {
  changing([&] { input_.organizationName = text; });
}

void BoxDraft::increase() {
  changing([&] { ++input_.boxCount; });
}

void BoxDraft::decrease() {
  if (!canDecrease()) return;
  changing([&] { --input_.boxCount; });
}

void BoxDraft::addBarcode(const QString& code) {
  if (editing()) return;
  // The namespace is needed: inside the class, the plain name would find the member function that
  // returns the stored problem.
  if (const QString problem = dozenagenda::barcodeProblem(code); problem != barcodeProblem_) {
    barcodeProblem_ = problem;
    Q_EMIT barcodeProblemChanged();
  }
  changing([&] { input_.barcodes = withBarcode(input_.barcodes, code); });
}

void BoxDraft::removeBarcode(const QString& code) {
  changing([&] { input_.barcodes.removeAll(code); });
}

QString BoxDraft::dateText() const {
  return app::fmtFullDate(day_);
}

QString BoxDraft::pickerStart() const {
  return controls::isoText(dateChoice(day_, now_).start);
}

QString BoxDraft::pickerFirst() const {
  return controls::isoText(dateChoice(day_, now_).first);
}

QString BoxDraft::pickerLast() const {
  return controls::isoText(dateChoice(day_, now_).last);
}

void BoxDraft::setPickedDate(const QString& date) {
  const auto day = dateChoice(day_, now_).picked(date);
  if (!day) return;
  day_ = *day;
  // The choice is a position in the list of the old day, so both are reset together. M-number and
  // organisation keep their text.
  chosenBooking_ = 0;
  bookings_.clear();
  Q_EMIT dateChanged();
  Q_EMIT bookingsChanged();
}

QStringList BoxDraft::bookingChoices() const {
  QStringList choices{QString::fromUtf8(kManualChoice)};
  for (const BookingOverview& b : bookings_) choices.append(bookingChoiceText(b));
  return choices;
}

void BoxDraft::chooseBooking(int index) {
  if (index < 0 || index > int(bookings_.size())) return;
  chosenBooking_ = index;
  if (index > 0) {
    const BookingFill fill = bookingFill(bookings_[std::size_t(index - 1)]);
    changing([&] {
      input_.mNumber = fill.mNumber;
      input_.organizationName = fill.organizationName;
    });
  }
  Q_EMIT bookingsChanged();
}

void BoxDraft::bookingsRequested() {
  bookingsLoading_ = true;
  Q_EMIT bookingsChanged();
}

void BoxDraft::setBookings(DateTime day, std::vector<BookingOverview> bookings) {
  // The days must match exactly, so the caller passes back the value day() gave when it asked. A
  // dropped answer leaves the loading state as it was.
  if (day != day_) return;
  bookings_ = std::move(bookings);
  bookingsLoading_ = false;
  chosenBooking_ = 0;
  Q_EMIT bookingsChanged();
}

// The window is fixed when the dialog opens and does not follow the clock afterwards.
MoveDraft::MoveDraft(const BoxAgendaEntry& entry, DateTime now, QObject* parent)
    : QObject(parent), entryId_(entry.id.value_or(0)), choice_(dateChoice(entry.date, now)) {}

QString MoveDraft::pickerStart() const {
  return controls::isoText(choice_.start);
}

QString MoveDraft::pickerFirst() const {
  return controls::isoText(choice_.first);
}

QString MoveDraft::pickerLast() const {
  return controls::isoText(choice_.last);
}

std::optional<DateTime> MoveDraft::pickedDay(const QString& date) const {
  return choice_.picked(date);
}

}  // namespace dzr::dozenagenda
