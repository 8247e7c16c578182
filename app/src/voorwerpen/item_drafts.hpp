#pragma once
// The drafts of the Voorwerpen dialogs: the new-item and edit dialog, the claim dialog and the
// pick-up dialog. A dialog binds its fields to the draft and its confirm button to canSave (with
// the Dutch problem below the fields); the page view-model takes the result and makes the call.

#include <cstdint>
#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "voorwerpen/voorwerpen_rules.hpp"

namespace dzr::voorwerpen {

/// Emits validityChanged when canSave or problem moved, whatever a setter changed.
class DraftBase : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The Voorwerpen page creates its dialogs' drafts")
  Q_PROPERTY(bool canSave READ canSave NOTIFY validityChanged)
  /// Why saving is refused, in Dutch; empty when it is not (also for a blank required field).
  Q_PROPERTY(QString problem READ problem NOTIFY validityChanged)

 public:
  virtual bool canSave() const = 0;
  virtual QString problem() const = 0;

 Q_SIGNALS:
  void validityChanged();

 protected:
  using QObject::QObject;
  /// Runs the change and tells the dialog when the validity moved.
  template <class Change>
  void changing(Change change) {
    const bool couldSave = canSave();
    const QString hadProblem = problem();
    change();
    if (canSave() != couldSave || problem() != hadProblem) Q_EMIT validityChanged();
  }
};

/// "Nieuw voorwerp" (no item) or "Voorwerp bewerken" (an item, with its date).
class NewItemDraft : public DraftBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The Voorwerpen page creates its dialogs' drafts")
  Q_PROPERTY(bool editing READ editing CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString confirmText READ confirmText CONSTANT)
  Q_PROPERTY(
      QString itemDescription READ itemDescription WRITE setItemDescription NOTIFY fieldsChanged)
  Q_PROPERTY(QString employeeName READ employeeName WRITE setEmployeeName NOTIFY fieldsChanged)
  Q_PROPERTY(QString zaal READ zaal WRITE setZaal NOTIFY fieldsChanged)
  Q_PROPERTY(QString mNumber READ mNumber WRITE setMNumber NOTIFY fieldsChanged)
  Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY fieldsChanged)
  /// "16-12-2026", "—" without a date.
  Q_PROPERTY(QString dateText READ dateText NOTIFY dateChanged)
  /// The date picker: where it opens and its window, as "2026-12-16".
  Q_PROPERTY(QString pickerStart READ pickerStart NOTIFY dateChanged)
  Q_PROPERTY(QString pickerFirst READ pickerFirst CONSTANT)
  Q_PROPERTY(QString pickerLast READ pickerLast CONSTANT)

 public:
  /// A new item; `now` is the moment the window of dates is taken from.
  explicit NewItemDraft(DateTime now, QObject* parent = nullptr);
  /// The item, to edit.
  NewItemDraft(const LostFoundItem& item, DateTime now, QObject* parent = nullptr);

  bool editing() const { return itemId_.has_value(); }
  QString title() const;
  QString confirmText() const;
  QString itemDescription() const { return input_.itemDescription; }
  QString employeeName() const { return input_.employeeName; }
  QString zaal() const { return input_.zaal; }
  QString mNumber() const { return input_.mNumber; }
  QString notes() const { return input_.notes; }
  void setItemDescription(const QString& text) { set(input_.itemDescription, text); }
  void setEmployeeName(const QString& text) { set(input_.employeeName, text); }
  void setZaal(const QString& text) { set(input_.zaal, text); }
  void setMNumber(const QString& text) { set(input_.mNumber, text); }
  void setNotes(const QString& text) { set(input_.notes, text); }
  QString dateText() const { return voorwerpen::dateText(date_); }
  QString pickerStart() const;
  QString pickerFirst() const;
  QString pickerLast() const;
  /// The picker's day ("2026-12-16"), as midnight UTC of it; a day outside the window is ignored.
  Q_INVOKABLE void setPickedDate(const QString& date);

  bool canSave() const override { return canSaveItem(input_); }
  QString problem() const override { return itemProblem(input_); }

  /// The edited item's id; none for a new one.
  std::optional<std::int64_t> itemId() const { return itemId_; }
  /// The edited item's date; none for a new one (the registration sends the moment instead).
  const std::optional<DateTime>& date() const { return date_; }
  ItemResult result() const { return itemResult(input_); }

 Q_SIGNALS:
  void fieldsChanged();
  void dateChanged();

 private:
  void set(QString& field, const QString& text);

  std::optional<std::int64_t> itemId_;
  std::optional<DateTime> date_;
  DateTime now_;
  ItemInput input_;
};

/// "Geclaimd door": who claims the item, how to reach them, the pick-up agreement.
class ClaimDraft : public DraftBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The Voorwerpen page creates its dialogs' drafts")
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
  Q_PROPERTY(QString contact READ contact WRITE setContact NOTIFY fieldsChanged)
  Q_PROPERTY(QString pickupNote READ pickupNote WRITE setPickupNote NOTIFY fieldsChanged)

 public:
  explicit ClaimDraft(std::int64_t itemId, QObject* parent = nullptr)
      : DraftBase(parent), itemId_(itemId) {}

  QString name() const { return input_.name; }
  QString contact() const { return input_.contact; }
  QString pickupNote() const { return input_.pickupNote; }
  void setName(const QString& text) { set(input_.name, text); }
  void setContact(const QString& text) { set(input_.contact, text); }
  void setPickupNote(const QString& text) { set(input_.pickupNote, text); }

  bool canSave() const override { return canSaveClaim(input_); }
  QString problem() const override { return claimProblem(input_); }

  std::int64_t itemId() const { return itemId_; }
  ClaimResult result() const { return claimResult(input_); }

 Q_SIGNALS:
  void fieldsChanged();

 private:
  void set(QString& field, const QString& text);

  std::int64_t itemId_;
  ClaimInput input_;
};

/// "Opgehaald — door wie overhandigd?": the employee who handed the item over.
class PickupDraft : public DraftBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The Voorwerpen page creates its dialogs' drafts")
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

 public:
  explicit PickupDraft(std::int64_t itemId, QObject* parent = nullptr)
      : DraftBase(parent), itemId_(itemId) {}

  QString name() const { return name_; }
  void setName(const QString& text);

  /// Also with a blank name: the dialog closes and nothing is sent.
  bool canSave() const override { return canConfirmPickup(name_); }
  QString problem() const override { return pickupProblem(name_); }

  std::int64_t itemId() const { return itemId_; }
  /// The trimmed name; none when blank.
  std::optional<std::string> result() const { return pickupName(name_); }

 Q_SIGNALS:
  void nameChanged();

 private:
  std::int64_t itemId_;
  QString name_;
};

}  // namespace dzr::voorwerpen
