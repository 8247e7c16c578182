#pragma once
// The permission keys a role can grant, with the names administrators see: one table for the
// server's checks and the app's rights dialogs.

#include <array>
#include <string_view>

namespace dzr {

struct Permission {
  std::string_view key;
  std::string_view label;  // as the rights dialogs show it
};

/// In the order administrators see them.
inline constexpr std::array<Permission, 10> kPermissions = {{
    {"receptie", "Receptie"},
    {"zaalzet", "Zalen"},
    {"controle", "Zalen controleren"},
    {"lunchdiner", "Maaltijd"},
    {"dozenagenda", "Dozenagenda"},
    {"voorwerpen", "Voorwerpen"},
    {"dagverslag", "Dagverslag/MOD"},
    {"import", "Import"},
    {"instellingen", "Instellingen"},
    {"planning", "Planning bewerken"},
}};

}  // namespace dzr
