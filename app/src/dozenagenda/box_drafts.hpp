#pragma once
// The drafts of the box agenda's dialogs: register or edit a delivery (with the day's bookings
// to choose from and, when registering, its barcodes), and move one to another day. A dialog
// binds its fields to the draft and its confirm button to canSave; the page view-model fetches
// what the draft needs and takes its result to make the call.

#include <cstdint>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>

#include "dozenagenda/dozenagenda_rules.hpp"

namespace dzr::dozenagenda {

/// "Doos toevoegen" (no entry) or "Doos bewerken" (an entry; its barcodes stay as they are).
class BoxDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The Dozenagenda page creates its dialogs' drafts")
  Q_PROPERTY(bool editing READ editing CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString confirmText READ confirmText CONSTANT)
  Q_PROPERTY(QString mNumber READ mNumber WRITE setMNumber NOTIFY fieldsChanged)
  Q_PROPERTY(
      QString organizationName READ organizationName WRITE setOrganizationName NOTIFY fieldsChanged)
  Q_PROPERTY(int boxCount READ boxCount NOTIFY fieldsChanged)
  Q_PROPERTY(bool canDecrease READ canDecrease NOTIFY fieldsChanged)
  Q_PROPERTY(QStringList barcodes READ barcodes NOTIFY fieldsChanged)
  /// Why the last scanned code was not added ("Barcode is te lang (maximaal 100 tekens)."); empty
  /// once a code is taken.
  Q_PROPERTY(QString barcodeProblem READ barcodeProblem NOTIFY barcodeProblemChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY fieldsChanged)
  /// Why saving is refused, in Dutch; empty when it is not (also for a blank required field).
  Q_PROPERTY(QString problem READ problem NOTIFY fieldsChanged)
  /// "16-12-2026".
  Q_PROPERTY(QString dateText READ dateText NOTIFY dateChanged)
  /// The date picker: where it opens and its window, as "2026-12-16".
  Q_PROPERTY(QString pickerStart READ pickerStart NOTIFY dateChanged)
  Q_PROPERTY(QString pickerFirst READ pickerFirst CONSTANT)
  Q_PROPERTY(QString pickerLast READ pickerLast CONSTANT)
  /// The booking choice: "— handmatig invoeren —" first, then one line per booking of the day.
  Q_PROPERTY(QStringList bookingChoices READ bookingChoices NOTIFY bookingsChanged)
  Q_PROPERTY(bool hasBookings READ hasBookings NOTIFY bookingsChanged)
  Q_PROPERTY(bool bookingsLoading READ bookingsLoading NOTIFY bookingsChanged)
  /// The chosen line of bookingChoices; 0 when none is chosen.
  Q_PROPERTY(int chosenBooking READ chosenBooking NOTIFY bookingsChanged)

 public:
  /// A new delivery on the day of `now`.
  explicit BoxDraft(DateTime now, QObject* parent = nullptr);
  /// The entry, to edit.
  BoxDraft(const BoxAgendaEntry& entry, DateTime now, QObject* parent = nullptr);

  bool editing() const { return entryId_.has_value(); }
  QString title() const;
  QString confirmText() const;
  QString mNumber() const { return input_.mNumber; }
  QString organizationName() const { return input_.organizationName; }
  void setMNumber(const QString& text);
  void setOrganizationName(const QString& text);
  int boxCount() const { return int(input_.boxCount); }
  bool canDecrease() const { return canDecreaseCount(input_.boxCount); }
  Q_INVOKABLE void increase();
  Q_INVOKABLE void decrease();
  QStringList barcodes() const { return input_.barcodes; }
  /// A scanned or typed code; one already there is not added again.
  Q_INVOKABLE void addBarcode(const QString& code);
  QString barcodeProblem() const { return barcodeProblem_; }
  Q_INVOKABLE void removeBarcode(const QString& code);
  bool canSave() const { return canSaveBox(input_); }
  QString problem() const { return boxProblem(input_); }

  QString dateText() const;
  QString pickerStart() const;
  QString pickerFirst() const;
  QString pickerLast() const;
  /// The picker's day ("2026-12-16"): the choice of booking is cleared and the day's bookings
  /// are fetched again. A day outside the window is ignored.
  Q_INVOKABLE void setPickedDate(const QString& date);

  QStringList bookingChoices() const;
  bool hasBookings() const { return !bookings_.empty(); }
  bool bookingsLoading() const { return bookingsLoading_; }
  int chosenBooking() const { return chosenBooking_; }
  /// A line of bookingChoices: a booking fills M-number and organisation; the first line only
  /// clears the choice.
  Q_INVOKABLE void chooseBooking(int index);

  /// The page view-model's fetch of the day's bookings: started, answered (a failure leaves
  /// the list empty). An answer for a day the draft has left is dropped.
  void bookingsRequested();
  void setBookings(DateTime day, std::vector<BookingOverview> bookings);

  std::optional<std::int64_t> entryId() const { return entryId_; }
  /// Midnight UTC of the dialog's calendar day.
  DateTime day() const { return day_; }
  BoxResult result() const { return boxResult(input_); }

 Q_SIGNALS:
  void fieldsChanged();
  void dateChanged();
  void bookingsChanged();
  void barcodeProblemChanged();

 private:
  template <class Change>
  void changing(Change change);

  std::optional<std::int64_t> entryId_;
  DateTime day_;
  DateTime now_;
  BoxInput input_;
  QString barcodeProblem_;
  std::vector<BookingOverview> bookings_;
  bool bookingsLoading_ = true;
  int chosenBooking_ = 0;
};

/// "Verplaatsen (datum)": the day an entry moves to.
class MoveDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The Dozenagenda page creates its dialogs' drafts")
  Q_PROPERTY(QString pickerStart READ pickerStart CONSTANT)
  Q_PROPERTY(QString pickerFirst READ pickerFirst CONSTANT)
  Q_PROPERTY(QString pickerLast READ pickerLast CONSTANT)

 public:
  MoveDraft(const BoxAgendaEntry& entry, DateTime now, QObject* parent = nullptr);

  QString pickerStart() const;
  QString pickerFirst() const;
  QString pickerLast() const;

  std::int64_t entryId() const { return entryId_; }
  /// Midnight UTC of the picked day ("2026-12-16"); none for a day outside the window.
  std::optional<DateTime> pickedDay(const QString& date) const;

 private:
  std::int64_t entryId_;
  DateChoice choice_;
};

}  // namespace dzr::dozenagenda
