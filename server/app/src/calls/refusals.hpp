// The Dutch refusals that recur across methods, each worded once.
#pragma once

#include <string>

#include "dzr/storage/database.hpp"

namespace dzr::server::refusal {

inline constexpr const char* kLocationNotFound = "Locatie niet gevonden.";
inline constexpr const char* kRoleNotFound = "Rol niet gevonden.";
inline constexpr const char* kAssignmentNotFound = "Roltoewijzing niet gevonden.";
inline constexpr const char* kUserNotFound = "Gebruiker niet gevonden.";

inline constexpr const char* kLocationExists = "Locatie bestaat al";
inline constexpr const char* kRoleExists = "Er bestaat al een rol met deze naam.";
inline constexpr const char* kAlreadyExists = "Dit bestaat al.";

inline constexpr const char* kStartAfterEnd = "De begindatum ligt na de einddatum.";
inline constexpr const char* kEmptyName = "Vul een naam in.";

/// The refusal for a unique constraint the database enforced (two calls racing past a check):
/// named by the constraint's index, else the general one.
std::string forUniqueViolation(const db::StorageError& error);

}  // namespace dzr::server::refusal
