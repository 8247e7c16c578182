// The Dutch refusals of the administration methods, each worded once.
#pragma once

namespace dzr::server::refusal {

// The constants are inline, so the sources that include this header share one definition of each.
inline constexpr const char* kSectionNotFound = "Sectie niet gevonden.";
inline constexpr const char* kSectionItemNotFound = "Onderdeel niet gevonden.";
inline constexpr const char* kEmptyTitle = "Vul een titel in.";
inline constexpr const char* kEmptyLabel = "Vul een label in.";
// ReportDefinitions::orderSections takes exactly the ids of the location's active sections, so an
// order made on an outdated screen cannot be applied; the text asks for a reload.
inline constexpr const char* kSectionOrderMismatch =
    "De volgorde past niet bij de huidige secties. Laad het scherm opnieuw.";
inline constexpr const char* kSectionItemOrderMismatch =
    "De volgorde past niet bij de huidige onderdelen. Laad het scherm opnieuw.";

inline constexpr const char* kQuickLinkNotFound = "Snelle link niet gevonden.";
inline constexpr const char* kQuickLinkWithoutRoles = "Kies ten minste één rol.";
inline constexpr const char* kQuickLinkBadUrl =
    "Vul een geldig webadres in dat begint met http:// of https://.";
inline constexpr const char* kPersonalLinkHasNoRoles = "Een eigen link hoort niet bij rollen.";
inline constexpr const char* kQuickLinkOrderRepeats = "Een link staat dubbel in de volgorde.";

inline constexpr const char* kOrganizationNotFound = "Organisatie niet gevonden.";
inline constexpr const char* kEmptyDebtorNumber = "Vul een debiteurnummer in.";
inline constexpr const char* kDebtorNumberExists =
    "Er bestaat al een organisatie met dit debiteurnummer.";

// Thrown by existingRule, so setting a category and deleting answer an unknown rule id with the
// same text.
inline constexpr const char* kArrangementRuleNotFound = "Arrangement niet gevonden.";
inline constexpr const char* kEmptyArticleText = "Vul een artikel-tekst in.";
// Used both when a rule is created and when one moves to another category, as either could produce
// a second rule with the same article text and category.
inline constexpr const char* kArrangementRuleExists =
    "Dit arrangement bestaat al met deze categorie.";

}  // namespace dzr::server::refusal
