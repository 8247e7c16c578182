/*
 * Works out groups, orders and role ids as plain functions over the values passed in, without
 * calls or stored state. Grouping, the offered labels and moves all read a link's label through
 * groupOf, so they agree on which links have no group. The drafts and the list models use these
 * results for display and for what they send.
 */
#include "settings/quick_links/quick_links_rules.hpp"

#include <algorithm>

#include "common/entered_text.hpp"
namespace dzr::settings {
namespace {

/// A blank label counts as none, so such links are listed under "Overig".
std::optional<std::string> groupOf(const QuickLink& link) {
  if (!link.groupLabel || link.groupLabel->empty()) return std::nullopt;
  return link.groupLabel;
}

}  // namespace

std::vector<LinkGroup> groupedLinks(const std::vector<QuickLink>& links) {
  std::vector<LinkGroup> groups;
  for (const QuickLink& link : links) {
    const auto label = groupOf(link);
    // Optionals without a value compare equal, so the unlabelled links find one another. Labels A,
    // none, B, A give the groups A with two links, none, then B.
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const LinkGroup& g) { return g.label == label; });
    // insert returns an iterator to the new group, which stays usable even if the vector had to
    // grow.
    if (group == groups.end()) group = groups.insert(groups.end(), LinkGroup{label, {}});
    group->links.push_back(link);
  }
  return groups;
}

QString groupHeading(const std::optional<std::string>& label) {
  return label ? QString::fromStdString(*label) : QStringLiteral("Overig");
}

std::vector<std::string> existingGroups(const std::vector<QuickLink>& links) {
  std::vector<std::string> labels;
  for (const QuickLink& link : links) {
    if (const auto label = groupOf(link)) labels.push_back(*label);
  }
  // unique drops only neighbouring duplicates, so the labels must be sorted first.
  std::sort(labels.begin(), labels.end());
  labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
  return labels;
}

std::optional<ReorderedGroup> reorderGroup(const std::vector<QuickLink>& links,
                                           const std::optional<std::string>& group, int from,
                                           int to) {
  ReorderedGroup out;
  std::vector<QuickLink> moved;
  for (const QuickLink& link : links) {
    (groupOf(link) == group ? moved : out.links).push_back(link);
  }
  const int count = static_cast<int>(moved.size());
  // An unknown or empty group has count 0, so every position is refused.
  if (from == to || from < 0 || to < 0 || from >= count || to >= count) return std::nullopt;
  QuickLink link = std::move(moved[static_cast<std::size_t>(from)]);
  // With a, b, c, d, from 0 and to 2: taking a out leaves b, c, d, and inserting at 2 gives b, c,
  // a, d. As to is at most count - 1, the last place is the end of the shortened vector.
  moved.erase(moved.begin() + from);
  moved.insert(moved.begin() + to, std::move(link));
  for (QuickLink& l : moved) {
    // The id is read before the link is moved away on the next step.
    out.orderedIds.push_back(l.id.value_or(0));
    out.links.push_back(std::move(l));
  }
  return out;
}

std::optional<std::string> groupToSend(const QString& text) {
  return app::enteredText(text);
}

std::vector<std::int64_t> chosenRoleIds(const std::vector<std::int64_t>& atOpening,
                                        const std::vector<std::int64_t>& tickedInOrder) {
  const auto ticked = [&](std::int64_t id) {
    return std::find(tickedInOrder.begin(), tickedInOrder.end(), id) != tickedInOrder.end();
  };
  const auto opening = [&](std::int64_t id) {
    return std::find(atOpening.begin(), atOpening.end(), id) != atOpening.end();
  };
  std::vector<std::int64_t> out;
  // Opened with 3, 5 and now ticked 5, 7, 3: this pass gives 3, 5 and the next adds 7.
  for (std::int64_t id : atOpening) {
    if (ticked(id)) out.push_back(id);
  }
  for (std::int64_t id : tickedInOrder) {
    if (!opening(id)) out.push_back(id);
  }
  return out;
}

}  // namespace dzr::settings
