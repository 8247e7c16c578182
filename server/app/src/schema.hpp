// The database schema, as versioned migrations applied at start-up.
#pragma once

#include <span>

#include "dzr/storage/migrate.hpp"

namespace dzr::server {

std::span<const db::Migration> schemaMigrations();

/// The system role that makes its holders superadmin.
inline constexpr std::string_view kSuperadminRoleKey = "superadmin";

}  // namespace dzr::server
