// The Dutch refusals of the booking methods, each worded once.
#pragma once

namespace dzr::server::refusal {

inline constexpr const char* kBookingNotFound = "Boeking niet gevonden.";
inline constexpr const char* kChecklistItemNotFound = "Checklist-punt niet gevonden.";
inline constexpr const char* kChecklistOpen =
    "Zetten kan pas klaar zijn als elk punt van de zet-checklist is afgevinkt.";
inline constexpr const char* kMealStatusNotSettable =
    "Een maaltijd kan alleen op gehad of nog te gaan worden gezet.";

}  // namespace dzr::server::refusal
