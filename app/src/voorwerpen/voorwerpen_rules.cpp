/*
 * Turns a lost-and-found item into the Dutch lines of its card, and dialog input into either a
 * problem text or the values to send. Nothing is kept between calls. The problem functions run
 * textProblem over the fields of a dialog, and the item and claim save tests add that the required
 * fields are not blank. The result functions check nothing themselves, so they count on a save
 * test having passed first.
 */
#include "voorwerpen/voorwerpen_rules.hpp"

#include <chrono>

#include "common/entered_text.hpp"
#include "common/local_date.hpp"
#include "common/tone.hpp"
#include "date_picker_rules.hpp"

namespace dzr::voorwerpen {

namespace {

QString text(const std::string& value) {
  return QString::fromStdString(value);
}

bool present(const std::optional<std::string>& value) {
  return value && !value->empty();
}

// The single-line and the multi-line text share the larger limit; they differ only in allowed().
int mostChars(TextKind kind) {
  return kind == TextKind::name ? kNameChars : kTextChars;
}

// The server's test: C0 and C1 controls and DEL are refused; tab always passes, line breaks
// only where the field has lines.
bool allowed(char32_t c, TextKind kind) {
  if (c == U'\t') return true;
  if (c == U'\n' || c == U'\r') return kind == TextKind::multiLineText;
  return c >= 0x20 && !(c >= 0x7F && c <= 0x9F);
}

}  // namespace

// An open status leaves the switch and takes the return below it, which also covers a value
// outside the three cases, so every path returns a look.
StatusLook statusLook(LostFoundStatus status) {
  switch (status) {
    case LostFoundStatus::open:
      break;
    case LostFoundStatus::claimed:
      return {QStringLiteral("Geclaimd"), app::toneColor(app::Tone::brand)};
    case LostFoundStatus::pickedUp:
      return {QStringLiteral("Opgehaald"), app::toneColor(app::Tone::ok)};
  }
  return {QStringLiteral("Open"), app::toneColor(app::Tone::warn)};
}

bool canClaim(LostFoundStatus status) {
  return status == LostFoundStatus::open;
}

// Tests for "not picked up yet" instead of listing statuses, so an open item needs no claim first.
bool canPickUp(LostFoundStatus status) {
  return status != LostFoundStatus::pickedUp;
}

// The room and the M-number each bring their own separator, so an absent one leaves no double dot
// in the line.
QString foundLine(const LostFoundItem& item) {
  QString line = app::fmtFullDate(item.date);
  if (item.zaal) line += QStringLiteral(" · ") + text(*item.zaal);
  line += QStringLiteral(" · gevonden door ") + text(item.employeeName);
  if (item.mNumber) line += QStringLiteral(" · ") + text(*item.mNumber);
  return line;
}

// The status decides, not the presence of a name: claim details still on an item that has since
// been picked up are not shown.
QString claimLine(const LostFoundItem& item) {
  if (item.status != LostFoundStatus::claimed) return {};
  QString line = QStringLiteral("Geclaimd door ") + text(item.claimedByName.value_or(""));
  if (present(item.claimedByContact))
    line += QStringLiteral(" (") + text(*item.claimedByContact) + u')';
  return line;
}

QString pickupNoteLine(const LostFoundItem& item) {
  if (item.status != LostFoundStatus::claimed || !present(item.pickupNote)) return {};
  return QStringLiteral("Ophalen: ") + text(*item.pickupNote);
}

QString pickedUpLine(const LostFoundItem& item) {
  if (item.status != LostFoundStatus::pickedUp) return {};
  return QStringLiteral("Opgehaald door ") + text(item.pickedUpByEmployeeName.value_or("")) +
         QStringLiteral(" op ") + dateText(item.pickedUpAt);
}

QString notesText(const LostFoundItem& item) {
  return present(item.notes) ? text(*item.notes) : QString();
}

QString historyTitle(const LostFoundItem& item) {
  return QStringLiteral("Historie — ") + text(item.itemDescription);
}

// Trimming comes first, so a line break at the end of a name is neither counted nor refused.
// toUcs4 makes an emoji that takes two QChars count as one. The loop returns at the first refused
// character, so that message wins over the length. A name of exactly 200 characters passes, 201 do
// not; blank text has no problem.
QString textProblem(const TextField& field, const QString& value) {
  const QString trimmed = value.trimmed();
  const QString name = QString::fromUtf8(field.name);
  int chars = 0;
  for (const char32_t c : trimmed.toUcs4()) {
    if (!allowed(c, field.kind))
      return name + QStringLiteral(" bevat een teken dat niet is toegestaan.");
    ++chars;
  }
  if (chars > mostChars(field.kind)) {
    return name + QStringLiteral(" is te lang (maximaal %1 tekens).").arg(mostChars(field.kind));
  }
  return {};
}

QString itemProblem(const ItemInput& input) {
  // The spelled-out std::pair fixes the element type for the braced entries after it, and the
  // order of the entries decides which problem is shown first.
  for (const auto& [field, value] : {std::pair{kDescription, input.itemDescription},
                                     {kFinder, input.employeeName},
                                     {kZaal, input.zaal},
                                     {kMNumber, input.mNumber},
                                     {kNotes, input.notes}}) {
    if (QString problem = textProblem(field, value); !problem.isEmpty()) return problem;
  }
  return {};
}

// The blank tests stand apart from itemProblem because a blank required field gives no message
// there.
bool canSaveItem(const ItemInput& input) {
  return !app::isBlank(input.itemDescription) && !app::isBlank(input.employeeName) &&
         itemProblem(input).isEmpty();
}

// The values are filled in by position, in the order of ItemResult's fields. The three optional
// ones have the same type, so a swap would still compile.
ItemResult itemResult(const ItemInput& input) {
  return {app::trimmedText(input.itemDescription), app::trimmedText(input.employeeName),
          app::enteredText(input.zaal), app::enteredText(input.mNumber),
          app::enteredText(input.notes)};
}

// Of these three, only the pickup note may hold line breaks; the contact falls under the shorter
// limit for names.
QString claimProblem(const ClaimInput& input) {
  for (const auto& [field, value] : {std::pair{kClaimant, input.name},
                                     {kContact, input.contact},
                                     {kPickupNote, input.pickupNote}}) {
    if (QString problem = textProblem(field, value); !problem.isEmpty()) return problem;
  }
  return {};
}

bool canSaveClaim(const ClaimInput& input) {
  return !app::isBlank(input.name) && claimProblem(input).isEmpty();
}

ClaimResult claimResult(const ClaimInput& input) {
  return {app::trimmedText(input.name), app::enteredText(input.contact),
          app::enteredText(input.pickupNote)};
}

QString pickupProblem(const QString& name) {
  return textProblem(kHandedOverBy, name);
}

// A blank name passes, since textProblem finds nothing to refuse in empty text.
bool canConfirmPickup(const QString& name) {
  return pickupProblem(name).isEmpty();
}

std::optional<std::string> pickupName(const QString& name) {
  return app::enteredText(name);
}

QString dateText(const std::optional<DateTime>& date) {
  return date ? app::fmtFullDate(*date) : QStringLiteral("—");
}

}  // namespace dzr::voorwerpen
