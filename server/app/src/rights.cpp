/*
 * Decides who may call which method. A fixed table gives each listed endpoint and method one rule,
 * and ruleFor finds it by name. The caller's permissions come as an Access: keys held at single
 * locations, keys held across all locations, and the superadmin flag. A rule is then asked through
 * allows when no location is involved, or through allowsAt when the call concerns one; both come
 * down to the questions Access answers. The table and its index are built on first use and never
 * change afterwards, so threads can read them without a lock.
 */
#include "dzr/server/rights.hpp"

#include <algorithm>
#include <unordered_map>

namespace dzr::server {

namespace {

// Endpoint and method are views of string literals in the table, which live as long as the
// program; a name built at run time would leave them dangling.
struct Entry {
  std::string_view endpoint;
  std::string_view method;
  Rule rule;
};

Rule token() {
  return {RuleKind::verifiedToken, {}};
}
Rule signedIn() {
  return {RuleKind::signedIn, {}};
}
Rule anyHere() {
  return {RuleKind::anyAtLocation, {}};
}
// Several keys mean that one of them is enough: boxAgenda.setPlaced passes with either "zaalzet"
// or "dozenagenda" at the location.
Rule here(std::initializer_list<std::string_view> keys) {
  return {RuleKind::keyAtLocation, keys};
}
// Holding a key at one location is enough, whichever it is. Use it for things that belong to no
// single location, as no location is compared.
Rule somewhere(std::initializer_list<std::string_view> keys) {
  return {RuleKind::keySomewhere, keys};
}
// A key held at single locations does not count here, even if the caller holds it at each of them:
// only a cross-location key or superadmin passes.
Rule everywhere(std::initializer_list<std::string_view> keys) {
  return {RuleKind::keyEverywhere, keys};
}

// Reading a location's day data needs any permission there; changing it needs the team's key
// there. Administration of one location needs "instellingen" there; of things shared by all
// locations, "instellingen" somewhere; of everything, superadmin or "instellingen" across all
// locations. Methods on a record find its location first. Roles, assignments and quick links
// of cross-location roles, and the superadmin role, are checked more strictly by their methods.
const std::vector<Entry>& table() {
  // Each pair of endpoint and method should stand here once: the index in ruleFor keeps the first
  // entry of a duplicate and ignores later ones, while methodsWithRules would list both. A method
  // left out has no rule, and ruleFor returns null for it.
  static const std::vector<Entry> entries = {
      {"auth", "loginWithZitadelToken", token()},
      {"auth", "myAccess", signedIn()},
      {"auth", "bootstrapSuperadmin", signedIn()},

      {"arrangementRule", "list", somewhere({"instellingen"})},
      {"arrangementRule", "create", somewhere({"instellingen"})},
      {"arrangementRule", "setCategory", somewhere({"instellingen"})},
      {"arrangementRule", "delete", somewhere({"instellingen"})},

      {"booking", "forLocationAndDay", anyHere()},
      {"booking", "forLocationAndRange", anyHere()},
      {"booking", "search", anyHere()},
      {"booking", "findByMNumber", anyHere()},
      {"booking", "lunchQuarterOverviewFor", anyHere()},
      {"booking", "multiDayBookingsFor", anyHere()},
      {"booking", "multiDayBookingsForWeek", anyHere()},
      {"booking", "weekOverviewFor", anyHere()},
      {"booking", "setKeyStatus", here({"receptie"})},
      {"booking", "setLunchStatus", here({"receptie"})},
      {"booking", "setDinnerStatus", here({"receptie"})},
      {"booking", "setLunchTime", here({"receptie"})},
      {"booking", "setDinnerTime", here({"receptie"})},
      {"booking", "setSetupStatus", here({"zaalzet"})},
      {"booking", "setCleaningStatus", here({"zaalzet"})},
      {"booking", "setInterimTidyDone", here({"zaalzet"})},
      {"booking", "setSetupInspected", here({"controle"})},
      {"booking", "setSetupChecklistItemDone", here({"zaalzet"})},
      {"booking", "setZaalOverride", here({"planning"})},

      {"boxAgenda", "forLocation", anyHere()},
      {"boxAgenda", "search", anyHere()},
      {"boxAgenda", "findByBarcode", anyHere()},
      {"boxAgenda", "create", here({"dozenagenda"})},
      {"boxAgenda", "update", here({"dozenagenda"})},
      {"boxAgenda", "setPlaced", here({"zaalzet", "dozenagenda"})},
      {"boxAgenda", "delete", here({"dozenagenda"})},

      {"changeLog", "forEntity", anyHere()},
      {"changeLog", "forLocationAndDay", here({"dagverslag", "instellingen"})},
      {"changeLog", "importChangesForLocationAndDay", anyHere()},
      {"changeLog", "markSeen", anyHere()},

      {"dailyReport", "forLocationAndDay", anyHere()},
      {"dailyReport", "openItemsFromPreviousReport", anyHere()},
      {"dailyReport", "close", here({"dagverslag"})},
      {"dailyReport", "reopen", here({"dagverslag"})},
      {"dailyReport", "setSectionStatus", here({"dagverslag"})},
      {"dailyReport", "setItemChecked", here({"dagverslag"})},
      {"dailyReport", "setItemText", here({"dagverslag"})},
      {"dailyReport", "addPoint", here({"dagverslag"})},
      {"dailyReport", "setPointText", here({"dagverslag"})},
      {"dailyReport", "setPointDone", here({"dagverslag"})},
      {"dailyReport", "setPointImportant", here({"dagverslag"})},
      {"dailyReport", "setPointAssignee", here({"dagverslag"})},
      {"dailyReport", "deletePoint", here({"dagverslag"})},

      {"reportSectionDefinition", "forLocation", here({"instellingen"})},
      {"reportSectionDefinition", "create", here({"instellingen"})},
      {"reportSectionDefinition", "reorder", here({"instellingen"})},
      {"reportSectionDefinition", "setActive", here({"instellingen"})},
      {"reportSectionItemDefinition", "forSection", here({"instellingen"})},
      {"reportSectionItemDefinition", "create", here({"instellingen"})},
      {"reportSectionItemDefinition", "reorder", here({"instellingen"})},
      {"reportSectionItemDefinition", "setActive", here({"instellingen"})},

      {"demoData", "seedDemoData", here({"import"})},
      {"demoData", "removeDemoData", here({"import"})},
      {"import", "importDraaiboek", here({"import"})},
      {"import", "importKeukenlijst", here({"import"})},
      {"import", "importHulpmiddelenlijst", here({"import"})},
      {"import", "cleanupCorruptedBookings", here({"import"})},
      // Any right: the dashboard line of the latest run is for everyone at the location.
      {"import", "runs", anyHere()},

      {"location", "list", signedIn()},
      {"location", "listAll", somewhere({"instellingen"})},
      {"location", "create", everywhere({"instellingen"})},
      {"location", "rename", here({"instellingen"})},
      {"location", "setActive", here({"instellingen"})},
      {"location", "setOffersDinner", here({"instellingen"})},
      {"location", "setRequireSetupChecklist", here({"instellingen"})},
      {"location", "setOpenOnSaturday", here({"instellingen"})},
      {"location", "setSetupTimes", here({"instellingen"})},
      {"location", "setRequireInspection", here({"instellingen"})},
      {"location", "requireSetupChecklistForCurrentUser", here({"zaalzet"})},

      {"lostFound", "forLocation", anyHere()},
      {"lostFound", "create", here({"voorwerpen"})},
      {"lostFound", "update", here({"voorwerpen"})},
      {"lostFound", "claim", here({"voorwerpen"})},
      {"lostFound", "pickup", here({"voorwerpen"})},

      {"organization", "list", somewhere({"instellingen"})},
      {"organization", "create", somewhere({"instellingen"})},
      {"organization", "setStandingMaterialsNote", somewhere({"instellingen"})},

      // Personal links belong to their owner; role-bound links need "instellingen" where the
      // role applies. Regrouping, reordering and deleting serve both kinds, so those methods
      // decide for themselves: everyone may change their own links.
      {"quickLink", "forCurrentUser", anyHere()},
      {"quickLink", "mine", signedIn()},
      {"quickLink", "forRole", here({"instellingen"})},
      {"quickLink", "roleIdsFor", here({"instellingen"})},
      {"quickLink", "create", here({"instellingen"})},
      {"quickLink", "createPersonal", signedIn()},
      {"quickLink", "setGroup", signedIn()},
      {"quickLink", "setRoles", here({"instellingen"})},
      {"quickLink", "reorder", signedIn()},
      {"quickLink", "delete", signedIn()},

      {"realtime", "watchLocation", anyHere()},

      {"roomStats", "forLocationAndRange", here({"zaalzet", "controle", "instellingen"})},

      {"role", "all", somewhere({"instellingen"})},
      {"role", "forLocation", here({"instellingen"})},
      {"role", "create", here({"instellingen"})},
      {"role", "setPermissions", here({"instellingen"})},
      {"role", "setRequireSetupChecklistOverride", here({"instellingen"})},
      {"role", "delete", here({"instellingen"})},

      {"userRoleAssignment", "all", somewhere({"instellingen"})},
      {"userRoleAssignment", "forLocation", here({"instellingen"})},
      {"userRoleAssignment", "assign", here({"instellingen"})},
      {"userRoleAssignment", "revoke", here({"instellingen"})},

      {"appUser", "list", somewhere({"instellingen", "dagverslag"})},
      {"appUser", "invite", somewhere({"instellingen"})},
      {"appUser", "setRequireSetupChecklistOverride", somewhere({"instellingen"})},
      {"appUser", "delete", everywhere({"instellingen"})},
  };
  return entries;
}

// With an empty key list the answer is no, so a key rule without keys lets nobody through, not
// even a superadmin.
bool anyKey(const Rule& rule, auto&& holds) {
  return std::any_of(rule.keys.begin(), rule.keys.end(), holds);
}

}  // namespace

// The comparison is exact, including upper and lower case.
bool isPermissionKey(std::string_view key) {
  return std::any_of(kPermissions.begin(), kPermissions.end(),
                     [&](const Permission& p) { return p.key == key; });
}

// Keys held everywhere are looked at first, so they count at a location for which atLocation has
// no entry. The location's existence is not checked here: a superadmin gets true for any id.
bool Access::has(std::string_view key, std::int64_t locationId) const {
  if (hasEverywhere(key)) return true;
  const auto it = atLocation.find(locationId);
  return it != atLocation.end() && it->second.contains(std::string(key));
}

// One cross-location key of whatever kind opens every location for reading. An entry in atLocation
// with an empty set of keys counts as no rights there.
bool Access::hasAny(std::int64_t locationId) const {
  if (superadmin || !crossLocation.empty()) return true;
  const auto it = atLocation.find(locationId);
  return it != atLocation.end() && !it->second.empty();
}

// Asks for this key at some location. With "zaalzet" at location 3 and "instellingen" at location
// 5, both keys are held somewhere, though neither location has both.
bool Access::hasSomewhere(std::string_view key) const {
  if (hasEverywhere(key)) return true;
  return std::any_of(atLocation.begin(), atLocation.end(),
                     [&](const auto& entry) { return entry.second.contains(std::string(key)); });
}

// The other key checks build on this one, so the superadmin flag has to be tested only here for
// them; hasAny tests it itself.
bool Access::hasEverywhere(std::string_view key) const {
  return superadmin || crossLocation.contains(std::string(key));
}

bool Rule::allows(const Access& access) const {
  switch (kind) {
    // Both kinds pass whatever the Access holds, even an empty one. This function does not look at
    // the token or the sign-in, so the caller must have settled those before.
    case RuleKind::verifiedToken:
    case RuleKind::signedIn:
      return true;
    case RuleKind::keySomewhere:
      return anyKey(*this, [&](std::string_view key) { return access.hasSomewhere(key); });
    case RuleKind::keyEverywhere:
      return anyKey(*this, [&](std::string_view key) { return access.hasEverywhere(key); });
    case RuleKind::superadmin:
      return access.superadmin;
    // Answering no keeps a location rule from being passed by a caller of this function that
    // forgot the location.
    case RuleKind::anyAtLocation:
    case RuleKind::keyAtLocation:
      return false;  // needs the location: allowsAt
  }
  // Reached only if kind holds a value outside the cases above; that refuses too.
  return false;
}

// Safe to call for each kind of rule, since those that need no location ignore the id. Example: a
// caller with only "zaalzet" at location 3 may call booking.setSetupStatus there, as
// has("zaalzet", 3) finds the key; at location 4 the same rule refuses. location.listAll asks for
// "instellingen" somewhere and refuses this caller at any id.
bool Rule::allowsAt(const Access& access, std::int64_t locationId) const {
  switch (kind) {
    case RuleKind::anyAtLocation:
      return access.hasAny(locationId);
    case RuleKind::keyAtLocation:
      return anyKey(*this, [&](std::string_view key) { return access.has(key, locationId); });
    default:
      return allows(access);
  }
}

// Returns null for a method without a rule, which the caller must check before using the result.
// The pointer stays valid for the rest of the run because it points into the static table, which
// is never resized.
const Rule* ruleFor(std::string_view endpoint, std::string_view method) {
  // Built once, on the first call; C++ makes other threads that arrive meanwhile wait until it is
  // complete.
  static const auto index = [] {
    std::unordered_map<std::string, const Rule*> out;
    for (const Entry& entry : table()) {
      out.emplace(std::string(entry.endpoint) + "." + std::string(entry.method), &entry.rule);
    }
    return out;
  }();
  const auto it = index.find(std::string(endpoint) + "." + std::string(method));
  return it == index.end() ? nullptr : it->second;
}

// Names come in table order and in the same "endpoint.method" form that ruleFor uses as its key,
// such as "booking.search".
std::vector<std::string> methodsWithRules() {
  std::vector<std::string> out;
  for (const Entry& entry : table()) {
    out.push_back(std::string(entry.endpoint) + "." + std::string(entry.method));
  }
  return out;
}

}  // namespace dzr::server
