#pragma once
// The rules of the quick-link lists (a role's links and the user's own): the grouping under
// their group labels, the existing groups the dialog offers, moving a link within its group, the
// group text the dialog sends, and the roles it names in their order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "dzr/protocol/models.hpp"

namespace dzr::settings {

struct LinkGroup {
  std::optional<std::string> label;  // absent: the links without a group
  std::vector<QuickLink> links;
};
/// The links by group label, the links without one forming a group of their own; groups in the
/// order of their first link, links in their order within a group.
std::vector<LinkGroup> groupedLinks(const std::vector<QuickLink>& links);
/// A group's heading: its label, or "Overig" for the links without one.
QString groupHeading(const std::optional<std::string>& label);
/// The distinct group labels among the links, in code-value order.
std::vector<std::string> existingGroups(const std::vector<QuickLink>& links);

struct ReorderedGroup {
  /// The other groups' links in their order, then the moved group's (which so shows last until
  /// the next load).
  std::vector<QuickLink> links;
  /// What quickLink.reorder takes: the moved group's ids in their new order.
  std::vector<std::int64_t> orderedIds;
};
/// Moves the link at `from` of a group to `to`, counted after it was taken out (one place down
/// is from + 1). Nothing for a drop at the old place or a position outside the group.
std::optional<ReorderedGroup> reorderGroup(const std::vector<QuickLink>& links,
                                           const std::optional<std::string>& group, int from,
                                           int to);

/// The group as sent: trimmed, absent when blank.
std::optional<std::string> groupToSend(const QString& text);
/// The roles a link is shown to: first the ones chosen at opening that are still ticked (in
/// their order), then the others ticked, in the order of ticking.
std::vector<std::int64_t> chosenRoleIds(const std::vector<std::int64_t>& atOpening,
                                        const std::vector<std::int64_t>& tickedInOrder);

}  // namespace dzr::settings
