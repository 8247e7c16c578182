#pragma once
// The rules of the lost-and-found register: how an item's status reads, which actions a card
// offers, the card's lines, the texts the dialogs send (trimmed, a blank optional one absent)
// and what keeps a dialog from saving, with the server's own limits and Dutch wording, so a text
// the server would refuse never leaves the dialog.

#include <optional>
#include <string>

#include <QDate>
#include <QRgb>
#include <QString>

#include "common/date_choice.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::voorwerpen {

// ---- The card ---------------------------------------------------------------------------------

struct StatusLook {
  QString text;
  QRgb color;
};
/// "Open" amber, "Geclaimd" teal, "Opgehaald" green.
StatusLook statusLook(LostFoundStatus status);

/// The text buttons of a card: an open item can be claimed or picked up straight away, a claimed
/// one only picked up, a picked-up one neither.
bool canClaim(LostFoundStatus status);
bool canPickUp(LostFoundStatus status);

/// "16-12-2026 · Zaal 5 · gevonden door Receptie · M-24017": the room and M-number when there.
QString foundLine(const LostFoundItem& item);
/// "Geclaimd door J. de Vries (06-12345678)" for a claimed item (no parentheses without a
/// contact); empty otherwise.
QString claimLine(const LostFoundItem& item);
/// "Ophalen: komt vrijdag langs" for a claimed item with a note; empty otherwise.
QString pickupNoteLine(const LostFoundItem& item);
/// "Opgehaald door Sanne op 16-12-2026" ("—" without a date) for a picked-up item; empty otherwise.
QString pickedUpLine(const LostFoundItem& item);
/// The notes when there are any; empty otherwise.
QString notesText(const LostFoundItem& item);

/// "Historie — Zwarte paraplu".
QString historyTitle(const LostFoundItem& item);

// ---- The dialogs ------------------------------------------------------------------------------

/// A text of a dialog as the server stores it: its Dutch field name (as in the server's
/// refusals) and its kind, which sets the limit and whether it may hold line breaks.
enum class TextKind { name, text, multiLineText };
struct TextField {
  const char* name;
  TextKind kind;
};
inline constexpr int kNameChars = 200;
inline constexpr int kTextChars = 4000;

inline constexpr TextField kDescription{"Voorwerp", TextKind::text};
inline constexpr TextField kFinder{"Gevonden door", TextKind::name};
inline constexpr TextField kZaal{"Zaal", TextKind::name};
inline constexpr TextField kMNumber{"M-nummer", TextKind::name};
inline constexpr TextField kNotes{"Bijzonderheden", TextKind::text};
inline constexpr TextField kClaimant{"Naam", TextKind::name};
inline constexpr TextField kContact{"Contact", TextKind::name};
inline constexpr TextField kPickupNote{"Ophalen", TextKind::multiLineText};
inline constexpr TextField kHandedOverBy{"Naam medewerker", TextKind::name};

/// Why the server would refuse the text (trimmed, as it checks it): "Voorwerp is te lang
/// (maximaal 4000 tekens).", "Naam bevat een teken dat niet is toegestaan."; empty when it takes
/// it. Characters are counted as the server counts them, by code point.
QString textProblem(const TextField& field, const QString& text);

/// The new-item and edit dialog's fields.
struct ItemInput {
  QString itemDescription;
  QString employeeName;
  QString zaal;
  QString mNumber;
  QString notes;
};
/// The first field's problem, in the dialog's order; empty when there is none (a blank required
/// field keeps the dialog from saving without a message).
QString itemProblem(const ItemInput& input);
/// "Voorwerp" and "Gevonden door" filled in, nothing too long.
bool canSaveItem(const ItemInput& input);

struct ItemResult {
  std::string itemDescription;
  std::string employeeName;
  std::optional<std::string> zaal;
  std::optional<std::string> mNumber;
  std::optional<std::string> notes;
};
ItemResult itemResult(const ItemInput& input);

struct ClaimInput {
  QString name;
  QString contact;
  QString pickupNote;
};
QString claimProblem(const ClaimInput& input);
bool canSaveClaim(const ClaimInput& input);

struct ClaimResult {
  std::string name;
  std::optional<std::string> contact;
  std::optional<std::string> pickupNote;
};
ClaimResult claimResult(const ClaimInput& input);

/// The pick-up dialog confirms also with a blank name; the screen then sends nothing.
QString pickupProblem(const QString& name);
bool canConfirmPickup(const QString& name);
/// The trimmed name to send; none when blank.
std::optional<std::string> pickupName(const QString& name);

// ---- The edit dialog's date -------------------------------------------------------------------

/// The date picker (common/date_choice.hpp) opens on the item's day, today without one, the
/// nearer edge when the item's day lies outside the window (an item found more than a year ago).
using app::DateChoice;
using app::dateChoice;
/// "16-12-2026", or "—" without a date.
QString dateText(const std::optional<DateTime>& date);

}  // namespace dzr::voorwerpen
