/*
 * Keeps the caller's rights and the locations changed during one call. The authorizing methods
 * throw Forbidden or record that a check has passed; changed collects locations, whose revisions
 * countChanges raises at the end.
 */
#include "dzr/server/calls/call_context.hpp"

#include <algorithm>

#include "dzr/server/store/locations.hpp"
#include "dzr/server/store/users.hpp"

namespace dzr::server {

std::int64_t CallContext::userId() const {
  if (!userId_) throw std::logic_error("this call has no registered user");
  return *userId_;
}

const std::string& CallContext::userName() {
  // Looked up once per call. A user who is not found gets an empty name, which is remembered too.
  if (!userName_) {
    const auto user = store::Users(tx).find(userId());
    userName_ = user ? user->name : std::string();
  }
  return *userName_;
}

void CallContext::authorizeAt(std::int64_t locationId) {
  if (!rule_.allowsAt(access_, locationId)) throw Forbidden();
  authorized_ = true;
}

void CallContext::authorizeEverywhere() {
  if (!seesEverywhere()) throw Forbidden();
  authorized_ = true;
}

void CallContext::requireSuperadmin() {
  if (!access_.superadmin) throw Forbidden();
  authorized_ = true;
}

// A rule without keys matches nobody here but the superadmin.
bool CallContext::seesEverywhere() const {
  return access_.superadmin ||
         std::any_of(rule_.keys.begin(), rule_.keys.end(),
                     [&](std::string_view key) { return access_.hasEverywhere(key); });
}

// Covers rights given per location only; rights held everywhere are not expanded into locations.
// Without keys in the rule, any right at a location is enough.
std::set<std::int64_t> CallContext::locationsWithRule() const {
  std::set<std::int64_t> out;
  for (const auto& [locationId, keys] : access_.atLocation) {
    const bool holds =
        rule_.keys.empty()
            ? access_.hasAny(locationId)
            : std::any_of(rule_.keys.begin(), rule_.keys.end(),
                          [&](std::string_view key) { return access_.has(key, locationId); });
    if (holds) out.insert(locationId);
  }
  return out;
}

// Always throws. Only someone with rights everywhere learns that the record is missing.
void CallContext::notFound(const std::string& message) const {
  if (seesEverywhere()) throw AppError(message);
  throw Forbidden();
}

// Without a location, the change counts for all of them.
void CallContext::changed(std::optional<std::int64_t> locationId) {
  store::Locations locations(tx);
  const auto change = [&](std::int64_t id) {
    if (!changedLocations_.insert(id).second) return;  // once per transaction is enough
    tx.notify(kLocationChangedChannel, std::to_string(id));
  };
  if (locationId) {
    change(*locationId);
    return;
  }
  for (const std::int64_t id : locations.ids()) change(id);
}

void CallContext::countChanges() {
  // Last of all, just before the commit: writers at one location all raise its count, so the
  // shorter that row is held, the rarer they have to wait for each other or try again.
  store::Locations locations(tx);
  for (const std::int64_t id : changedLocations_) locations.bumpRevision(id);
}

void CallContext::accessChanged(std::int64_t userId) {
  tx.notify(kAccessChangedChannel, std::to_string(userId));
}

// Sends "*" in the place of a user id.
void CallContext::accessChangedForEveryone() {
  tx.notify(kAccessChangedChannel, "*");
}

}  // namespace dzr::server
