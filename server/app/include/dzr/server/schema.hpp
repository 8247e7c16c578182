// The database schema, as versioned migrations applied at start-up.
#pragma once

#include <span>

#include "dzr/storage/migrate.hpp"

namespace dzr::server {

std::span<const db::Migration> schemaMigrations();

// The migrations of the day-operation table families, one file each under schema/.
db::Migration bookingsMigration();  // 3
db::Migration boxesMigration();     // 4
db::Migration reportsMigration();   // 5
db::Migration changeLogMigration();  // 8
db::Migration importRunsMigration();  // 9

/// The system role that makes its holders superadmin.
inline constexpr std::string_view kSuperadminRoleKey = "superadmin";

}  // namespace dzr::server
