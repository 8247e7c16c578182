#include <algorithm>
#include <cctype>
#include <set>

#include "dzr/server/calls/administration.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/identity.hpp"
#include "dzr/server/store/quick_links.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

namespace {

constexpr std::string_view kSettings = "instellingen";

// Only web addresses: a dashboard tile must not run script or open local files.
std::string checkedUrl(std::string_view url) {
  std::string text = trimmed(url);
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t host = 0;
  if (lower.starts_with("https://")) {
    host = 8;
  } else if (lower.starts_with("http://")) {
    host = 7;
  } else {
    throw AppError(refusal::kQuickLinkBadUrl);
  }
  const bool hasHost = host < text.size() && text[host] != '/' && text[host] != '?' &&
                       text[host] != '#' && text[host] != ':' && text[host] != '@';
  const bool hasSpace = std::any_of(
      text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) || std::iscntrl(c); });
  if (!hasHost || hasSpace) throw AppError(refusal::kQuickLinkBadUrl);
  checkText("Webadres", TextKind::url, text);
  return text;
}

std::string checkedLabel(std::string_view label) {
  return requiredText("Label", TextKind::name, label, refusal::kEmptyLabel);
}

std::optional<std::string> groupOrNone(const std::optional<std::string>& group) {
  return optionalText("Groep", TextKind::name, group);
}

// Whether the caller may manage links of the role: "instellingen" where the role applies, and
// the superadmin role only as superadmin.
bool mayManage(const Access& access, const store::RoleKind& kind) {
  if (kind.superadmin) return access.superadmin;
  if (kind.scope == RoleScope::crossLocation || !kind.locationId) {
    return access.hasEverywhere(kSettings);
  }
  return access.has(kSettings, *kind.locationId);
}

// The same decision for methods whose rule is tied to a location, recorded in the context.
void authorizeKind(CallContext& ctx, const store::RoleKind& kind) {
  if (kind.superadmin) {
    ctx.requireSuperadmin();
  } else if (kind.scope == RoleScope::crossLocation || !kind.locationId) {
    ctx.authorizeEverywhere();
  } else {
    ctx.authorizeAt(*kind.locationId);
  }
}

// A link that lost all its roles concerns every location.
void authorizeKinds(CallContext& ctx, const std::vector<store::RoleKind>& kinds) {
  if (kinds.empty()) ctx.authorizeEverywhere();
  for (const auto& kind : kinds) authorizeKind(ctx, kind);
}

// The locations whose screens show links of these roles; none for all of them.
std::optional<std::set<std::int64_t>> shownAt(const std::vector<store::RoleKind>& kinds) {
  std::set<std::int64_t> out;
  for (const auto& kind : kinds) {
    if (kind.superadmin || kind.scope == RoleScope::crossLocation || !kind.locationId) {
      return std::nullopt;
    }
    out.insert(*kind.locationId);
  }
  return out;
}

void changedWhereShown(CallContext& ctx, const std::vector<store::RoleKind>& kinds) {
  const auto locations = shownAt(kinds);
  if (!locations) {
    ctx.changed(std::nullopt);
    return;
  }
  for (const std::int64_t id : *locations) ctx.changed(id);
}

// A personal link is its owner's alone: anyone else is refused whether it exists or not.
void requireOwner(CallContext& ctx, const QuickLink& link) {
  if (link.userId != ctx.userId()) throw Forbidden();
}

// A role-bound link whose roles the caller may manage (methods with a rule tied to a
// location); refuses personal links.
std::vector<store::RoleKind> authorizedRoleLink(CallContext& ctx, std::int64_t linkId) {
  store::QuickLinks links(ctx.tx);
  const auto link = links.find(linkId);
  if (!link) ctx.notFound(refusal::kQuickLinkNotFound);
  if (link->userId) {
    requireOwner(ctx, *link);
    throw AppError(refusal::kPersonalLinkHasNoRoles);
  }
  auto kinds = std::move(links.roleKinds({linkId})[linkId]);
  authorizeKinds(ctx, kinds);
  return kinds;
}

// The link if the caller may change it: their own personal link, or a role-bound link whose
// roles they manage. For methods open to every signed-in user, which decide here.
struct ManagedLink {
  QuickLink link;
  std::vector<store::RoleKind> kinds;
};

std::vector<ManagedLink> managedLinks(CallContext& ctx, const std::vector<std::int64_t>& ids) {
  store::QuickLinks links(ctx.tx);
  auto found = links.byId(ids);
  auto kinds = links.roleKinds(ids);
  std::vector<ManagedLink> out;
  for (const std::int64_t id : ids) {
    const auto it = found.find(id);
    if (it == found.end()) ctx.notFound(refusal::kQuickLinkNotFound);
    const QuickLink& link = it->second;
    if (link.userId) {
      requireOwner(ctx, link);
    } else {
      const auto& roles = kinds[id];
      const bool allowed =
          roles.empty() ? ctx.access().hasEverywhere(kSettings)
                        : std::all_of(roles.begin(), roles.end(), [&](const store::RoleKind& k) {
                            return mayManage(ctx.access(), k);
                          });
      if (!allowed) throw Forbidden();
    }
    out.push_back({link, kinds[id]});
  }
  return out;
}

// A personal link shows on its owner's dashboard alone, and the owner's own screen reloads what
// it changed: no location's screens need to hear of it.
void changedForLink(CallContext& ctx, const ManagedLink& managed) {
  if (!managed.link.userId) changedWhereShown(ctx, managed.kinds);
}

// Each role once, each checked; at least one.
std::vector<store::RoleKind> authorizedRoles(CallContext& ctx, std::vector<std::int64_t>& roleIds) {
  checkCount("rollen", roleIds.size());
  std::vector<std::int64_t> unique;
  for (const std::int64_t id : roleIds) {
    if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
  }
  if (unique.empty()) throw AppError(refusal::kQuickLinkWithoutRoles);
  std::vector<store::RoleKind> kinds;
  for (const std::int64_t id : unique) kinds.push_back(authorizeRole(ctx, id));
  roleIds = std::move(unique);
  return kinds;
}

}  // namespace

void registerQuickLinkMethods(CallService& calls) {
  using namespace api::quickLink;

  // The links of the roles the caller holds here today, then their own.
  calls.read<forCurrentUser>([](CallContext& ctx, const forCurrentUser& args) {
    authorizedLocation(ctx, args.locationId);
    store::QuickLinks links(ctx.tx);
    auto out = links.forHolder(ctx.userId(), args.locationId, venueToday());
    for (QuickLink& link : links.personal(ctx.userId())) out.push_back(std::move(link));
    return out;
  });

  calls.read<mine>([](CallContext& ctx, const mine&) {
    return store::QuickLinks(ctx.tx).personal(ctx.userId());
  });

  calls.read<forRole>([](CallContext& ctx, const forRole& args) {
    authorizeRole(ctx, args.roleId);
    return store::QuickLinks(ctx.tx).forRole(args.roleId);
  });

  calls.read<roleIdsFor>([](CallContext& ctx, const roleIdsFor& args) {
    authorizedRoleLink(ctx, args.quickLinkId);
    return store::QuickLinks(ctx.tx).roleIds(args.quickLinkId);
  });

  calls.write<create>([](CallContext& ctx, const create& args) {
    std::vector<std::int64_t> roleIds = args.roleIds;
    const auto kinds = authorizedRoles(ctx, roleIds);
    const std::string label = checkedLabel(args.label);
    const std::string url = checkedUrl(args.url);
    store::QuickLinks links(ctx.tx);
    const std::int64_t id = links.create(std::nullopt, label, url, groupOrNone(args.groupLabel));
    links.setRoles(id, roleIds);
    changedWhereShown(ctx, kinds);
    return *links.find(id);
  });

  calls.write<createPersonal>([](CallContext& ctx, const createPersonal& args) {
    const std::string label = checkedLabel(args.label);
    const std::string url = checkedUrl(args.url);
    store::QuickLinks links(ctx.tx);
    const std::int64_t id = links.create(ctx.userId(), label, url, groupOrNone(args.groupLabel));
    return *links.find(id);
  });

  calls.write<setGroup>([](CallContext& ctx, const setGroup& args) {
    const auto managed = managedLinks(ctx, {args.quickLinkId});
    store::QuickLinks(ctx.tx).setGroup(args.quickLinkId, groupOrNone(args.groupLabel));
    changedForLink(ctx, managed.front());
  });

  // The caller must manage both the roles the link has and those it gets.
  calls.write<setRoles>([](CallContext& ctx, const setRoles& args) {
    auto before = authorizedRoleLink(ctx, args.quickLinkId);
    std::vector<std::int64_t> roleIds = args.roleIds;
    const auto after = authorizedRoles(ctx, roleIds);
    store::QuickLinks(ctx.tx).setRoles(args.quickLinkId, roleIds);
    before.insert(before.end(), after.begin(), after.end());
    changedWhereShown(ctx, before);
  });

  // The links take the places they held among themselves, in the new order, so that links
  // listed with them (other groups) keep their places.
  calls.write<reorder>([](CallContext& ctx, const reorder& args) {
    checkCount("links in de volgorde", args.orderedIds.size());
    const std::set<std::int64_t> distinct(args.orderedIds.begin(), args.orderedIds.end());
    if (distinct.size() != args.orderedIds.size()) throw AppError(refusal::kQuickLinkOrderRepeats);
    const auto managed = managedLinks(ctx, args.orderedIds);
    std::vector<std::int64_t> places;
    for (const auto& entry : managed) places.push_back(entry.link.sortOrder);
    std::sort(places.begin(), places.end());
    for (std::size_t i = 1; i < places.size(); ++i) {
      places[i] = std::max(places[i], places[i - 1] + 1);
    }
    store::QuickLinks links(ctx.tx);
    for (std::size_t i = 0; i < managed.size(); ++i) {
      links.setSortOrder(*managed[i].link.id, places[i]);
    }
    for (const auto& entry : managed) changedForLink(ctx, entry);
  });

  calls.write<delete_>([](CallContext& ctx, const delete_& args) {
    const auto managed = managedLinks(ctx, {args.quickLinkId});
    store::QuickLinks(ctx.tx).remove(args.quickLinkId);
    changedForLink(ctx, managed.front());
  });
}

}  // namespace dzr::server
