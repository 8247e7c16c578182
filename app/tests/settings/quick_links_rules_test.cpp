// The quick-link rules, case by case: grouping by label in the order of each group's first link,
// "Overig" for the links without one, the existing groups in code-value order, a move within a
// group (shown last until the next load, the ids sent in their new order), the group text sent,
// the roles named in their order, and the link dialog's draft in its three forms.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/quick_links/quick_link_draft.hpp"
#include "settings/quick_links/quick_links_rules.hpp"

namespace dzr::settings {
namespace {

// Label and URL follow from the id, so a case needs to give only the id and the group that the
// rules work on.
QuickLink link(std::int64_t id, std::optional<std::string> group) {
  return QuickLink{.id = id,
                   .label = "Link " + std::to_string(id),
                   .url = "https://example.com/" + std::to_string(id),
                   .groupLabel = group};
}

// Reduces links to their ids so that an order can be compared at a glance. Each link must have an
// id, as the optional is not checked.
std::vector<std::int64_t> ids(const std::vector<QuickLink>& links) {
  std::vector<std::int64_t> out;
  for (const auto& l : links) out.push_back(*l.id);
  return out;
}

// The groups are interleaved on purpose for the cases below: Orvo is 1, 4, 7 and Kelmo is 3, 6.
// Links 2 and 5 are both ungrouped, one with no label and one with an empty one, and must land in
// the same group.
const std::vector<QuickLink> kLinks{
    link(1, "Orvo"),        link(2, std::nullopt), link(3, "Kelmo"), link(4, "Orvo"),
    link(5, std::string()), link(6, "Kelmo"),      link(7, "Orvo"),
};

TEST(QuickLinksRules, GroupsComeInTheOrderOfTheirFirstLinkWithOverigForTheUngrouped) {
  const auto groups = groupedLinks(kLinks);
  // This has to stop the test on a mismatch, since the loop below uses the group index to read the
  // three expected entries.
  ASSERT_EQ(groups.size(), 3u);
  const struct {
    const char* heading;
    std::vector<std::int64_t> ids;
  } expected[] = {{"Orvo", {1, 4, 7}}, {"Overig", {2, 5}}, {"Kelmo", {3, 6}}};
  for (std::size_t at = 0; at < groups.size(); ++at) {
    SCOPED_TRACE(expected[at].heading);
    EXPECT_EQ(groupHeading(groups[at].label), expected[at].heading);
    EXPECT_EQ(ids(groups[at].links), expected[at].ids);
  }
  EXPECT_TRUE(groupedLinks({}).empty());
  // The order is that of the text, not of the first link: Kelmo comes before Orvo here, although
  // Orvo opens the list.
  EXPECT_EQ(existingGroups(kLinks), (std::vector<std::string>{"Kelmo", "Orvo"}));
  // Code values put capitals before small letters, so "Zuid" precedes "orvo". Labels that differ
  // only in case remain two groups.
  EXPECT_EQ(existingGroups({link(1, "orvo"), link(2, "Zuid"), link(3, "Orvo")}),
            (std::vector<std::string>{"Orvo", "Zuid", "orvo"}));
}

TEST(QuickLinksRules, AMoveWithinAGroupPutsThatGroupLastAndSendsItsIdsInTheNewOrder) {
  // from and to are positions within the group, and to is where the link ends up. In "one place
  // down", 1, 4, 7 becomes 4, 1, 7. The links outside the group keep their order, 2, 3, 5, 6, and
  // the group follows them.
  const struct {
    const char* name;
    std::optional<std::string> group;
    int from, to;
    std::vector<std::int64_t> links;
    std::vector<std::int64_t> sent;
  } cases[] = {
      {"first to the end", "Orvo", 0, 2, {2, 3, 5, 6, 4, 7, 1}, {4, 7, 1}},
      {"one place down", "Orvo", 0, 1, {2, 3, 5, 6, 4, 1, 7}, {4, 1, 7}},
      {"last to the front", "Orvo", 2, 0, {2, 3, 5, 6, 7, 1, 4}, {7, 1, 4}},
      {"the ungrouped", std::nullopt, 1, 0, {1, 3, 4, 6, 7, 5, 2}, {5, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto moved = reorderGroup(kLinks, c.group, c.from, c.to);
    // An empty result means there is nothing to send, so it is checked before it is dereferenced.
    ASSERT_TRUE(moved);
    EXPECT_EQ(ids(moved->links), c.links);
    EXPECT_EQ(moved->orderedIds, c.sent);
  }
  EXPECT_FALSE(reorderGroup(kLinks, "Orvo", 1, 1)) << "a drop at the old place";
  // Orvo has three links, so 2 is the last valid position and 3 is refused rather than cut back to
  // the end.
  EXPECT_FALSE(reorderGroup(kLinks, "Orvo", 0, 3));
  // A group that no link belongs to has no positions to move between.
  EXPECT_FALSE(reorderGroup(kLinks, "Onbekend", 0, 1));
}

TEST(QuickLinksRules, GroupTextIsTrimmedAndBlankIsNoneRolesKeepTheirOrder) {
  EXPECT_EQ(groupToSend(QStringLiteral("  Orvo ")), "Orvo");
  EXPECT_EQ(groupToSend(QStringLiteral("   ")), std::nullopt);
  EXPECT_EQ(groupToSend(QString()), std::nullopt);

  // Roles that were ticked at opening and still are come first, in their opening order; new ones
  // follow in the order they were ticked. Opening with 3, 1 and ending with 1, 7, 3 ticked gives
  // 3, 1, 7.
  const struct {
    const char* name;
    std::vector<std::int64_t> atOpening, ticked, chosen;
  } cases[] = {
      {"unchanged", {3, 1}, {3, 1}, {3, 1}},
      {"new ones after, in ticking order", {3}, {3, 9, 2}, {3, 9, 2}},
      {"an opening one ticked again stays in front", {3, 1}, {1, 7, 3}, {3, 1, 7}},
      {"all unticked", {3}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chosenRoleIds(c.atOpening, c.ticked), c.chosen);
  }
}

TEST(QuickLinkDraft, TitlesAndWhatConfirmNeedsInItsThreeForms) {
  const std::vector<QuickLinkDraft::RoleChoice> roles{{1, QStringLiteral("Receptie")},
                                                      {2, QStringLiteral("Keuken")}};
  // The arguments are the roles to offer, the ids ticked at opening and the existing groups.
  // Without a link to edit, the draft is in its adding form.
  QuickLinkDraft adding(roles, {1}, {"Kelmo", "Orvo"});
  EXPECT_EQ(adding.title(), "Nieuwe snelle link");
  EXPECT_EQ(adding.confirmText(), "Toevoegen");
  EXPECT_TRUE(adding.showsRoles());
  EXPECT_EQ(adding.existingGroups(), (QStringList{"Kelmo", "Orvo"}));
  EXPECT_FALSE(adding.canSave());
  adding.setLabel(QStringLiteral(" Rooster "));
  adding.setUrl(QStringLiteral("  "));
  EXPECT_FALSE(adding.canSave()) << "no URL";
  adding.setUrl(QStringLiteral(" https://rooster.example "));
  EXPECT_TRUE(adding.canSave());
  adding.setRoleTicked(1, false);
  EXPECT_FALSE(adding.canSave()) << "no role";
  // Role 2 is ticked before role 1, yet the result below is 1, 2, because role 1 was ticked when
  // the draft opened and keeps its place in front.
  adding.setRoleTicked(2, true);
  adding.setRoleTicked(1, true);
  adding.setGroup(QStringLiteral("   "));
  // Trimming happens in the result; the blank group becomes none.
  auto result = adding.result();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->label, "Rooster");
  EXPECT_EQ(result->url, "https://rooster.example");
  EXPECT_EQ(result->roleIds, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(result->group, std::nullopt);

  const QuickLink existing = link(5, "Orvo");
  // Given a link and roles, the draft edits roles and group. It can be saved as it opens, since
  // role 2 is already ticked.
  QuickLinkDraft editingRoles(existing, roles, {2}, {"Orvo"});
  EXPECT_EQ(editingRoles.title(), "Rollen/groep bewerken");
  EXPECT_EQ(editingRoles.confirmText(), "Opslaan");
  EXPECT_EQ(editingRoles.group(), "Orvo");
  // The rows follow the order of the choices offered, so index 1 is Keuken, id 2.
  EXPECT_EQ(editingRoles.roles()[1].toMap()["ticked"], true);
  EXPECT_EQ(editingRoles.roles()[0].toMap()["ticked"], false);
  EXPECT_TRUE(editingRoles.canSave());

  // nullopt for the roles, unlike an empty list of them, makes the personal form. Its result has
  // no roleIds at all, so no role is needed to confirm.
  QuickLinkDraft personal(existing, std::nullopt, {}, {});
  EXPECT_EQ(personal.title(), "Groep bewerken");
  EXPECT_FALSE(personal.showsRoles());
  personal.setGroup(QStringLiteral(" Kelmo "));
  ASSERT_TRUE(personal.result());
  EXPECT_EQ(personal.result()->roleIds, std::nullopt);
  EXPECT_EQ(personal.result()->group, "Kelmo");
}

}  // namespace
}  // namespace dzr::settings
