/*
 * Reads and writes quick links and the table that ties them to roles, with each statement run on
 * the transaction tx_, so the changes stand or fall with it. A link with a user_id is personal;
 * one without is shared and reaches people through quick_link_role. The lists of links go through
 * where, which joins one SELECT, a condition and a fixed order, and fromRow turns each row into a
 * QuickLink. create stores no roles, so a shared link needs setRoles afterwards before forRole or
 * forHolder can return it.
 */
#include "dzr/server/store/quick_links.hpp"

#include <algorithm>

#include "dzr/server/schema.hpp"
#include "dzr/server/store/sql_values.hpp"

namespace dzr::server::store {

namespace {

// fromRow reads these columns by position, so both must change together. The conditions passed to
// where rely on the alias l.
constexpr const char* kSelect =
    "SELECT l.id, l.label, l.url, l.user_id, l.sort_order, l.group_label FROM quick_link l";

QuickLink fromRow(const db::Row& row) {
  return {.id = row.int64(0),
          .label = row.text(1),
          .url = row.text(2),
          .userId = row.optionalInt64(3),
          .sortOrder = row.int64(4),
          .groupLabel = row.optionalText(5)};
}

// The placeholders of a list of ids, bound in `params`; never empty (an id of 0 matches
// nothing).
std::string idList(const std::vector<std::int64_t>& ids, db::Params& params) {
  params.insert(params.end(), ids.begin(), ids.end());
  // The id and the placeholder go together: an empty list gives one bound 0 and one "?", since an
  // empty IN () is not portable SQL.
  if (ids.empty()) params.push_back(std::int64_t{0});
  return placeholders(std::max<std::size_t>(ids.size(), 1));
}

}  // namespace

// The condition is pasted between the SELECT and the ORDER BY, so it must begin with a space and
// bring no order of its own. The id breaks ties between equal sort orders, which keeps the list
// stable.
std::vector<QuickLink> QuickLinks::where(const std::string& condition, const db::Params& params) {
  std::vector<QuickLink> out;
  for (const db::Row& row :
       tx_.query(std::string(kSelect) + condition + " ORDER BY l.sort_order, l.id", params)) {
    out.push_back(fromRow(row));
  }
  return out;
}

std::optional<QuickLink> QuickLinks::find(std::int64_t id) {
  auto links = where(" WHERE l.id = ?", {id});
  if (links.empty()) return std::nullopt;
  return std::move(links.front());
}

// Ids without a link are simply absent from the map, and an id given twice still yields one entry.
std::map<std::int64_t, QuickLink> QuickLinks::byId(const std::vector<std::int64_t>& ids) {
  db::Params params;
  const std::string in = idList(ids, params);
  std::map<std::int64_t, QuickLink> out;
  for (QuickLink& link : where(" WHERE l.id IN (" + in + ")", params)) {
    out.emplace(*link.id, std::move(link));
  }
  return out;
}

// A link without roles gets no entry, so look ids up with find instead of expecting an empty list
// for each.
std::map<std::int64_t, std::vector<RoleKind>> QuickLinks::roleKinds(
    const std::vector<std::int64_t>& ids) {
  db::Params params;
  const std::string in = idList(ids, params);
  std::map<std::int64_t, std::vector<RoleKind>> out;
  for (const db::Row& row :
       tx_.query("SELECT qr.quick_link_id, r.scope, r.location_id, r.system_key"
                 " FROM quick_link_role qr JOIN role r ON r.id = qr.role_id"
                 " WHERE qr.quick_link_id IN (" +
                     in + ") ORDER BY qr.quick_link_id, r.id",
                 params)) {
    // An empty optional never equals a string, so a role with a null system_key counts as not
    // superadmin.
    out[row.int64(0)].push_back(
        {.scope = enumFromName<RoleScope>(row.text(1)),
         .locationId = row.optionalInt64(2),
         .superadmin = row.optionalText(3) == std::string(kSuperadminRoleKey)});
  }
  return out;
}

std::vector<std::int64_t> QuickLinks::roleIds(std::int64_t linkId) {
  std::vector<std::int64_t> out;
  for (const db::Row& row : tx_.query(
           "SELECT role_id FROM quick_link_role WHERE quick_link_id = ? ORDER BY id", {linkId})) {
    out.push_back(row.int64(0));
  }
  return out;
}

std::vector<QuickLink> QuickLinks::forRole(std::int64_t roleId) {
  return where(
      " WHERE l.user_id IS NULL AND l.id IN"
      " (SELECT quick_link_id FROM quick_link_role WHERE role_id = ?)",
      {roleId});
}

std::vector<QuickLink> QuickLinks::personal(std::int64_t userId) {
  return where(" WHERE l.user_id = ?", {userId});
}

// A link counts when one of the user's assignments is in force on the day and reaches the
// location: a cross-location role reaches each of them, otherwise the assignment's own location
// goes before the role's. Both date bounds are inclusive and compared as raw tick counts, so pass
// midnight: a valid_until of 31 January 00:00 still matches that day at 00:00, but not at 10:00.
// The IN keeps a link that several roles carry from appearing twice.
std::vector<QuickLink> QuickLinks::forHolder(std::int64_t userId, std::int64_t locationId,
                                             DateTime day) {
  const std::int64_t today = day.time_since_epoch().count();
  return where(
      " WHERE l.user_id IS NULL AND l.id IN (SELECT qr.quick_link_id FROM quick_link_role qr"
      " JOIN user_role_assignment a ON a.role_id = qr.role_id"
      " JOIN role r ON r.id = a.role_id"
      " WHERE a.user_id = ?"
      " AND (r.scope = 'crossLocation' OR COALESCE(a.location_id, r.location_id) = ?)"
      " AND (a.valid_from IS NULL OR a.valid_from <= ?)"
      " AND (a.valid_until IS NULL OR a.valid_until >= ?))",
      {userId, locationId, today, today});
}

std::int64_t QuickLinks::create(std::optional<std::int64_t> userId, const std::string& label,
                                const std::string& url,
                                const std::optional<std::string>& groupLabel) {
  // The new link goes to the end of its own list, personal or shared: sort orders 0, 1 and 4 give
  // 5, and an empty list gives 0 because MAX is then null. The shared case has its own query
  // because "user_id = NULL" would match no row.
  const std::int64_t next = userId
                                ? tx_.queryOne(
                                         "SELECT COALESCE(MAX(sort_order) + 1, 0) FROM quick_link"
                                         " WHERE user_id = ?",
                                         {*userId})
                                      .int64(0)
                                : tx_.queryOne(
                                         "SELECT COALESCE(MAX(sort_order) + 1, 0) FROM quick_link"
                                         " WHERE user_id IS NULL")
                                      .int64(0);
  return tx_.insert(
      "INSERT INTO quick_link (label, url, user_id, sort_order, group_label)"
      " VALUES (?, ?, ?, ?, ?) RETURNING id",
      {label, url, userId, next, groupLabel});
}

// Replaces the whole set of roles; an empty list leaves the link without any.
void QuickLinks::setRoles(std::int64_t id, const std::vector<std::int64_t>& roleIds) {
  tx_.execute("DELETE FROM quick_link_role WHERE quick_link_id = ?", {id});
  for (const std::int64_t roleId : roleIds) {
    tx_.execute("INSERT INTO quick_link_role (quick_link_id, role_id) VALUES (?, ?)", {id, roleId});
  }
}

void QuickLinks::setGroup(std::int64_t id, const std::optional<std::string>& groupLabel) {
  tx_.execute("UPDATE quick_link SET group_label = ? WHERE id = ?", {groupLabel, id});
}

void QuickLinks::setSortOrder(std::int64_t id, std::int64_t sortOrder) {
  tx_.execute("UPDATE quick_link SET sort_order = ? WHERE id = ?", {sortOrder, id});
}

void QuickLinks::remove(std::int64_t id) {
  // The role rows go first, so that none is left pointing at a link that is gone.
  tx_.execute("DELETE FROM quick_link_role WHERE quick_link_id = ?", {id});
  tx_.execute("DELETE FROM quick_link WHERE id = ?", {id});
}

}  // namespace dzr::server::store
