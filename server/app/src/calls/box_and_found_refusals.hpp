// The Dutch refusals of the box agenda and lost and found.
#pragma once

namespace dzr::server::refusal {

// Goes through notFound, so only a caller with rights everywhere reads this text.
inline constexpr const char* kBoxEntryNotFound = "Doos niet gevonden.";
inline constexpr const char* kBoxCountTooLow = "Het aantal dozen moet minstens 1 zijn.";
// An update that leaves the M-number out keeps the old one and does not meet this refusal; one
// that sends it blank does.
inline constexpr const char* kEmptyMNumber = "Vul een M-nummer in.";
inline constexpr const char* kEmptyOrganization = "Vul een organisatie in.";

inline constexpr const char* kFoundItemNotFound = "Voorwerp niet gevonden.";
inline constexpr const char* kEmptyItemDescription = "Vul in wat er gevonden is.";
inline constexpr const char* kEmptyFinder = "Vul in wie het voorwerp heeft gevonden.";
inline constexpr const char* kEmptyClaimant = "Vul de naam in van wie het voorwerp claimt.";
inline constexpr const char* kEmptyHandedOverBy = "Vul de naam in van de medewerker.";
// Claimed and picked up have separate texts, so the user can tell which of the two stands in the
// way.
inline constexpr const char* kItemAlreadyClaimed = "Dit voorwerp is al geclaimd.";
inline constexpr const char* kItemAlreadyPickedUp = "Dit voorwerp is al opgehaald.";

}  // namespace dzr::server::refusal
