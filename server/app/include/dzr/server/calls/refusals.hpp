// The Dutch refusals that recur across methods, each worded once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dzr/storage/database.hpp"

namespace dzr::server::refusal {

// These are pointers to string literals, which live as long as the program, so a refusal can keep
// or pass one on without copying it.
inline constexpr const char* kLocationNotFound = "Locatie niet gevonden.";
inline constexpr const char* kRoleNotFound = "Rol niet gevonden.";
inline constexpr const char* kAssignmentNotFound = "Roltoewijzing niet gevonden.";
inline constexpr const char* kUserNotFound = "Gebruiker niet gevonden.";

inline constexpr const char* kLocationExists = "Locatie bestaat al";
inline constexpr const char* kRoleExists = "Er bestaat al een rol met deze naam.";
// Names no kind of record, so it also fits a clash that has no wording of its own.
inline constexpr const char* kAlreadyExists = "Dit bestaat al.";

// Speaks only of a start later than the end: equal dates are a range of one day, as ranges count
// both ends.
inline constexpr const char* kStartAfterEnd = "De begindatum ligt na de einddatum.";
// Fits the `whenBlank` argument of requiredText, which trims first: a name of three spaces is
// refused just like an empty one.
inline constexpr const char* kEmptyName = "Vul een naam in.";
inline constexpr const char* kEmptyLocationName = "De naam van een locatie mag niet leeg zijn.";
inline constexpr const char* kEmptyRoleName = "De naam van een rol mag niet leeg zijn.";

/// A write that kept conflicting with others, more work than the server takes on, and a
/// database that cannot be reached for a moment: nothing was stored, so trying again is safe.
inline constexpr const char* kBusy = "De server is even te druk. Probeer het zo dadelijk opnieuw.";
/// The database link broke while a write was being committed: it may or may not be stored.
inline constexpr const char* kOutcomeUnknown =
    "De verbinding met de database viel weg tijdens het opslaan. Kijk of de wijziging is "
    "bewaard voordat je het opnieuw probeert.";

// Texts and lists over their limits; `field` is the field's Dutch name, capitalised.
std::string tooLong(std::string_view field, std::size_t mostChars);
std::string forbiddenCharacter(std::string_view field);
/// `what` names the entries in the plural: "rollen".
std::string tooMany(std::string_view what, std::size_t most);
std::string rangeTooLong(int mostDays);
/// Bytes sent as a list of numbers over its limit; `field` is the member's name in the call.
std::string byteListTooLong(std::string_view field);

// Bookings.
inline constexpr const char* kBookingNotFound = "Boeking niet gevonden.";
inline constexpr const char* kChecklistItemNotFound = "Checklist-punt niet gevonden.";
inline constexpr const char* kChecklistOpen =
    "Zetten kan pas klaar zijn als elk punt van de zet-checklist is afgevinkt.";
inline constexpr const char* kSetupNotDone =
    "Alleen een zaal die klaar is gezet kan worden gecontroleerd.";
inline constexpr const char* kSetupMinutesOutOfRange =
    "De tijden voor het zetten moeten tussen 0 en 240 minuten liggen.";
// The text offers two states, had and still to go; a meal falls due or late by the clock, not by a
// user's choice.
inline constexpr const char* kMealStatusNotSettable =
    "Een maaltijd kan alleen op gehad of nog te gaan worden gezet.";

// Box agenda and lost and found.
inline constexpr const char* kBoxEntryNotFound = "Doos niet gevonden.";
// Zero and negative counts share this text, as 1 is the lowest count it allows.
inline constexpr const char* kBoxCountTooLow = "Het aantal dozen moet minstens 1 zijn.";
inline constexpr const char* kEmptyMNumber = "Vul een M-nummer in.";
inline constexpr const char* kEmptyOrganization = "Vul een organisatie in.";

inline constexpr const char* kFoundItemNotFound = "Voorwerp niet gevonden.";
inline constexpr const char* kEmptyItemDescription = "Vul in wat er gevonden is.";
inline constexpr const char* kEmptyFinder = "Vul in wie het voorwerp heeft gevonden.";
inline constexpr const char* kEmptyClaimant = "Vul de naam in van wie het voorwerp claimt.";
// Asks for the staff member's name, where the text before it asks for the claimant's.
inline constexpr const char* kEmptyHandedOverBy = "Vul de naam in van de medewerker.";
// Claimed and picked up have separate texts, so the user reads which of the two steps was already
// taken.
inline constexpr const char* kItemAlreadyClaimed = "Dit voorwerp is al geclaimd.";
inline constexpr const char* kItemAlreadyPickedUp = "Dit voorwerp is al opgehaald.";

// Daily reports.
inline constexpr const char* kReportNotFound = "Dagverslag niet gevonden.";
inline constexpr const char* kEmptyPoint = "Een punt mag niet leeg zijn.";
inline constexpr const char* kPointNotFound = "Punt niet gevonden.";
// Names the way out, so it holds only as long as a closed report can be reopened.
inline constexpr const char* kReportClosed =
    "Het dagverslag is afgesloten; heropen het eerst om iets te wijzigen.";

// Administration.
inline constexpr const char* kSectionNotFound = "Sectie niet gevonden.";
inline constexpr const char* kSectionItemNotFound = "Onderdeel niet gevonden.";
inline constexpr const char* kEmptyTitle = "Vul een titel in.";
inline constexpr const char* kEmptyLabel = "Vul een label in.";
// Asks for a reload because the screen may be behind: an order of three sections no longer fits
// once a fourth exists.
inline constexpr const char* kSectionOrderMismatch =
    "De volgorde past niet bij de huidige secties. Laad het scherm opnieuw.";
inline constexpr const char* kSectionItemOrderMismatch =
    "De volgorde past niet bij de huidige onderdelen. Laad het scherm opnieuw.";

inline constexpr const char* kQuickLinkNotFound = "Snelle link niet gevonden.";
inline constexpr const char* kQuickLinkWithoutRoles = "Kies ten minste één rol.";
inline constexpr const char* kQuickLinkBadUrl =
    "Vul een geldig webadres in dat begint met http:// of https://.";
// The reverse of kQuickLinkWithoutRoles: a personal link must come without roles, where that text
// demands at least one.
inline constexpr const char* kPersonalLinkHasNoRoles = "Een eigen link hoort niet bij rollen.";
// An order such as 4, 7, 4 would give link 4 two places.
inline constexpr const char* kQuickLinkOrderRepeats = "Een link staat dubbel in de volgorde.";

inline constexpr const char* kOrganizationNotFound = "Organisatie niet gevonden.";
inline constexpr const char* kEmptyDebtorNumber = "Vul een debiteurnummer in.";
inline constexpr const char* kDebtorNumberExists =
    "Er bestaat al een organisatie met dit debiteurnummer.";

inline constexpr const char* kArrangementRuleNotFound = "Arrangement niet gevonden.";
inline constexpr const char* kEmptyArticleText = "Vul een artikel-tekst in.";
// The clash is on arrangement and category together, so the text does not speak against the same
// arrangement under another category.
inline constexpr const char* kArrangementRuleExists =
    "Dit arrangement bestaat al met deze categorie.";

inline constexpr const char* kChangeNotFound = "Wijziging niet gevonden.";

/// The refusal for a unique constraint the database enforced (two calls racing past a check):
/// named by the constraint's index, else the general one.
std::string forUniqueViolation(const db::StorageError& error);

}  // namespace dzr::server::refusal
