/*
 * Holds what the user types in the item, claim and pick-up dialogs until the page takes the
 * result. Each text setter ignores an unchanged value and makes its change inside changing(),
 * which compares the validity before and after. So validityChanged, if due, goes out before the
 * signal for the field itself.
 */
#include "voorwerpen/item_drafts.hpp"

#include "common/local_date.hpp"
#include "date_picker_rules.hpp"

namespace dzr::voorwerpen {

namespace {

QString text(const std::optional<std::string>& value) {
  return QString::fromStdString(value.value_or(""));
}

}  // namespace

NewItemDraft::NewItemDraft(DateTime now, QObject* parent) : DraftBase(parent), now_(now) {}

// An item without an id gets 0, so editing() is true for each draft made from an item.
NewItemDraft::NewItemDraft(const LostFoundItem& item, DateTime now, QObject* parent)
    : DraftBase(parent), itemId_(item.id.value_or(0)), date_(item.date), now_(now) {
  // The values follow the member order of ItemInput; absent optional texts become empty fields.
  input_ = {QString::fromStdString(item.itemDescription), QString::fromStdString(item.employeeName),
            text(item.zaal), text(item.mNumber), text(item.notes)};
}

QString NewItemDraft::title() const {
  return editing() ? QStringLiteral("Voorwerp bewerken") : QStringLiteral("Nieuw voorwerp");
}

QString NewItemDraft::confirmText() const {
  return editing() ? QStringLiteral("Opslaan") : QStringLiteral("Toevoegen");
}

QString NewItemDraft::pickerStart() const {
  return controls::isoText(dateChoice(date_, now_).start);
}

QString NewItemDraft::pickerFirst() const {
  return controls::isoText(dateChoice(date_, now_).first);
}

QString NewItemDraft::pickerLast() const {
  return controls::isoText(dateChoice(date_, now_).last);
}

void NewItemDraft::setPickedDate(const QString& date) {
  const auto picked = dateChoice(date_, now_).picked(date);
  // Picking the day that is already set emits nothing, and neither does a refused one.
  if (!picked || date_ == picked) return;
  date_ = picked;
  Q_EMIT dateChanged();
}

void NewItemDraft::set(QString& field, const QString& value) {
  if (field == value) return;
  changing([&] { field = value; });
  Q_EMIT fieldsChanged();
}

void ClaimDraft::set(QString& field, const QString& value) {
  if (field == value) return;
  changing([&] { field = value; });
  Q_EMIT fieldsChanged();
}

void PickupDraft::setName(const QString& value) {
  if (name_ == value) return;
  changing([&] { name_ = value; });
  Q_EMIT nameChanged();
}

}  // namespace dzr::voorwerpen
