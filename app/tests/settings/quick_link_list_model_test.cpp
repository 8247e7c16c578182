// The two quick-link lists against the server stand-in. The role's links: the first role of the
// page's location chosen at each load, another role's links on a chip, another location's roles
// on its chip (or the text for none); a move sent as the group's ids and shown at once, a refused
// one loading the links again; a link added for other roles not listed; roles and group edited
// and the links loaded again, or not after a refused group. The user's own links: added, a group
// change sent only when it changed, deleted.
#include <memory>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/notifier.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"
#include "settings/locatie_page_model.hpp"
#include "settings/personal/my_quick_links_model.hpp"
#include "settings/quick_links/quick_links_tab_model.hpp"

namespace dzr::settings {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

// The id fixes both label and URL, so link(3, "Orvo") is labelled "Link 3" and two links differ as
// soon as their ids do. A nullopt group makes an ungrouped link.
QuickLink link(std::int64_t id, std::optional<std::string> group) {
  return QuickLink{.id = id,
                   .label = "Link " + std::to_string(id),
                   .url = "https://example.com/" + std::to_string(id),
                   .groupLabel = group};
}

Role role(std::int64_t id, const std::string& name, std::int64_t locationId) {
  return Role{.id = id, .name = name, .locationId = locationId};
}

class QuickLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    // The notifier is a single shared instance that outlives the test. Passing receiver as the
    // context ends the connection when the fixture goes; without it the lambda would keep a
    // dangling this.
    QObject::connect(&app::Notifier::instance(), &app::Notifier::message, &receiver,
                     [this](const QString& text) { messages << text; });
  }

  // Reads the ids in the order the model lists them. The id is an optional that is dereferenced
  // unchecked, so the list may hold only links that have one.
  static std::vector<std::int64_t> ids(const QuickLinkListModel& model) {
    std::vector<std::int64_t> out;
    for (const auto& l : model.links().records()) out.push_back(*l.id);
    return out;
  }

  // The condition is never true, so the wait runs to its limit. Tests call this before checking
  // that something did not happen, since a request that is not sent gives no event to wait for.
  static void settle() {
    waitUntil([] { return false; }, 200);
  }

  ServerPeer peer;
  app::AppGlobals globals;
  QStringList messages;
  QObject receiver;
};

class RoleLinksTest : public QuickLinksTest {
 protected:
  // The base SetUp installs the client and the locations are prepared before the page model is
  // built, because the page fetches its locations without being told to.
  void SetUp() override {
    QuickLinksTest::SetUp();
    peer.locations({{1, QStringLiteral("Utrecht")}, {2, QStringLiteral("Zeist")}});
    page = std::make_unique<LocatiePageModel>();
    // An answer belongs to a path, not to a role or location. A test that turns to another role or
    // location therefore replaces the answer first.
    peer.answer("/role/forLocation",
                std::vector<Role>{role(11, "Receptie", 1), role(12, "Keuken", 1)});
    // Link 2 has no group and stands between the Orvo links, so grouping has to gather 1, 3 and 4
    // across it, and a position within Orvo differs from a position in the whole list.
    peer.answer("/quickLink/forRole", std::vector<QuickLink>{link(1, "Orvo"), link(2, std::nullopt),
                                                             link(3, "Orvo"), link(4, "Orvo")});
  }

  /// The tab on the page, once its roles and links are in.
  std::unique_ptr<QuickLinksTabModel> started() {
    // EXPECT is used here because the ASSERT macros return without a value, which does not compile
    // in a function that returns the tab.
    EXPECT_TRUE(waitUntil([&] { return page->currentLocationId().has_value(); }));
    auto tab = std::make_unique<QuickLinksTabModel>();
    // The tab gets a plain pointer to the page. The fixture owns the page and the test body owns
    // the tab, so the tab is gone first.
    tab->setPage(page.get());
    // Four links mean that both the roles and the links of the first role have arrived. Later call
    // counts rely on this: /quickLink/forRole stands at one from here.
    EXPECT_TRUE(waitUntil([&] { return tab->links().count() == 4; }));
    return tab;
  }

  std::unique_ptr<LocatiePageModel> page;
};

TEST_F(RoleLinksTest, TheFirstRoleIsChosenAtEachLoadAndAnotherLocationLoadsItsRoles) {
  const auto tab = started();
  // No chooseRole call came before this; role 11 is simply the first in the answer.
  EXPECT_EQ(tab->selectedRoleId(), 11);
  EXPECT_EQ(peer.sent("/role/forLocation")[0], (QJsonObject{{"locationId", 1}}));
  EXPECT_EQ(peer.sent("/quickLink/forRole")[0], (QJsonObject{{"roleId", 11}}));
  const QVariantList groups = tab->groups();
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].toMap()["heading"], "Orvo");
  EXPECT_EQ(groups[0].toMap()["links"].toList().size(), 3);
  // The heading is display text only. The label stays empty for ungrouped links, and it is this
  // empty label that moveLink takes to name their group.
  EXPECT_EQ(groups[1].toMap()["heading"], "Overig");
  EXPECT_EQ(groups[1].toMap()["label"], "");

  peer.answer("/quickLink/forRole", std::vector<QuickLink>{link(7, std::nullopt)});
  tab->chooseRole(12);
  ASSERT_TRUE(waitUntil([&] { return ids(*tab) == std::vector<std::int64_t>{7}; }));
  EXPECT_EQ(peer.sent("/quickLink/forRole").back(), (QJsonObject{{"roleId", 12}}));

  // Zeist: its first role, whichever was chosen before.
  peer.answer("/role/forLocation", std::vector<Role>{role(21, "Bar", 2)});
  peer.answer("/quickLink/forRole", std::vector<QuickLink>{link(8, "Kelmo")});
  page->chooseLocation(2);
  ASSERT_TRUE(waitUntil([&] { return tab->selectedRoleId() == 21; }));
  ASSERT_TRUE(waitUntil([&] { return ids(*tab) == std::vector<std::int64_t>{8}; }));
  EXPECT_EQ(peer.sent("/role/forLocation").back(), (QJsonObject{{"locationId", 2}}));
  EXPECT_FALSE(tab->noRoles());

  // Back to Utrecht, which has no roles now: the text, and no links at all.
  peer.answer("/role/forLocation", std::vector<Role>{});
  // Counted before the change of location, so that the comparison below shows that a location
  // without roles asks for no links.
  const int linkLoads = peer.calls("/quickLink/forRole");
  page->chooseLocation(1);
  ASSERT_TRUE(waitUntil([&] { return tab->noRoles(); }));
  EXPECT_EQ(tab->links().count(), 0);
  EXPECT_FALSE(tab->selectedRoleId());
  EXPECT_EQ(peer.calls("/quickLink/forRole"), linkLoads);
  EXPECT_EQ(tab->newLink(), nullptr) << "no role: nothing to add to";
}

TEST_F(RoleLinksTest, AMoveShowsTheGroupLastAtOnceAndARefusedOneLoadsTheServersOrder) {
  const auto tab = started();
  // Holding the answer back makes the next check see the order the model set by itself, before the
  // server has said anything.
  peer.hold("/quickLink/reorder");
  peer.answerNothing("/quickLink/reorder");
  // The positions count within the group. Orvo is 1, 3, 4; taking position 0 to position 2 gives
  // 3, 4, 1. Link 2 is outside the group and comes first, so the list reads 2, 3, 4, 1.
  tab->moveLink("Orvo", 0, 2);
  EXPECT_EQ(ids(*tab), (std::vector<std::int64_t>{2, 3, 4, 1})) << "before the answer";
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/quickLink/reorder") == 1; }));
  // The group's own ids are sent and nothing else: link 2 is not among them.
  EXPECT_EQ(peer.sent("/quickLink/reorder")[0], (QJsonObject{{"orderedIds", QJsonArray{3, 4, 1}}}));
  peer.release("/quickLink/reorder");
  settle();
  // The one call is the load made in started().
  EXPECT_EQ(peer.calls("/quickLink/forRole"), 1) << "an accepted move loads nothing";

  peer.refuse("/quickLink/reorder", "Volgorde klopt niet.");
  // The empty label names the ungrouped links, and from equals to.
  tab->moveLink("", 0, 0);
  settle();
  EXPECT_EQ(peer.calls("/quickLink/reorder"), 1) << "a drop at the old place sends nothing";
  tab->moveLink("Orvo", 1, 0);
  ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
  EXPECT_EQ(messages.at(0), "Actie mislukt: Volgorde klopt niet.");
  ASSERT_TRUE(waitUntil([&] { return ids(*tab) == std::vector<std::int64_t>{1, 2, 3, 4}; }));
  EXPECT_EQ(peer.calls("/quickLink/forRole"), 2);
}

TEST_F(RoleLinksTest, AddingListsTheLinkOnlyForTheChosenRoleEditingLoadsTheLinksAgain) {
  const auto tab = started();
  // newLink hands over a draft that the caller owns, or null when there is no role to add to.
  // saveLink gets a plain pointer, and the test keeps the draft alive until its end.
  std::unique_ptr<QuickLinkDraft> other(tab->newLink());
  ASSERT_TRUE(other);
  other->setLabel("Rooster");
  other->setUrl("https://rooster.example");
  other->setRoleTicked(12, true);
  // The draft opens with the chosen role, 11, already ticked, so it has to be unticked to make a
  // link for role 12 alone.
  other->setRoleTicked(11, false);
  peer.answer("/quickLink/create", link(5, std::nullopt));
  tab->saveLink(other.get());
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/quickLink/create") == 1; }));
  // The call count rises when the request arrives. The pause lets the answer come back too, so
  // that a link wrongly added to the list would show up in the count.
  settle();
  EXPECT_EQ(tab->links().count(), 4) << "made for Keuken only: not listed under Receptie";
  EXPECT_EQ(peer.sent("/quickLink/create")[0], (QJsonObject{{"roleIds", QJsonArray{12}},
                                                            {"label", "Rooster"},
                                                            {"url", "https://rooster.example"},
                                                            {"groupLabel", QJsonValue::Null}}));

  // The roles are left as they opened, with 11 ticked, so the created link belongs to the role on
  // show and brings the list from 4 to 5.
  std::unique_ptr<QuickLinkDraft> mine(tab->newLink());
  mine->setLabel("Wiki");
  mine->setUrl("https://wiki.example");
  mine->setGroup(" Kelmo ");
  peer.answer("/quickLink/create", link(6, "Kelmo"));
  tab->saveLink(mine.get());
  ASSERT_TRUE(waitUntil([&] { return tab->links().count() == 5; }));
  EXPECT_EQ(peer.sent("/quickLink/create")[1]["groupLabel"].toString(), "Kelmo");

  // Editing: the link's roles first, then the dialog.
  peer.answer("/quickLink/roleIdsFor", std::vector<std::int64_t>{11});
  // The link's roles must come from the server first, so editLink returns no draft; it arrives
  // later as the argument of editReady, and whoever receives it owns it.
  QSignalSpy ready(tab.get(), &QuickLinksTabModel::editReady);
  tab->editLink(3);
  ASSERT_TRUE(waitUntil([&] { return ready.size() == 1; }));
  std::unique_ptr<QuickLinkDraft> edit(ready.at(0).at(0).value<QuickLinkDraft*>());
  EXPECT_EQ(edit->title(), "Rollen/groep bewerken");
  EXPECT_EQ(edit->group(), "Orvo");
  edit->setRoleTicked(11, false);
  edit->setRoleTicked(12, true);
  peer.answerNothing("/quickLink/setRoles");
  peer.answerNothing("/quickLink/setGroup");
  // The new answer leaves out link 3, which now belongs to role 12 alone. It is set before saving
  // because a successful save loads the list again: 5 links become 4.
  peer.answer("/quickLink/forRole", std::vector<QuickLink>{link(1, "Orvo"), link(2, std::nullopt),
                                                           link(4, "Orvo"), link(6, "Kelmo")});
  tab->saveLink(edit.get());
  ASSERT_TRUE(waitUntil([&] { return tab->links().count() == 4 && !tab->links().find(3); }));
  EXPECT_EQ(peer.sent("/quickLink/setRoles")[0],
            (QJsonObject{{"quickLinkId", 3}, {"roleIds", QJsonArray{12}}}));
  EXPECT_EQ(peer.calls("/quickLink/setGroup"), 0) << "the group stayed";

  // Roles set, group refused: announced, and the links are not loaded again.
  peer.answer("/quickLink/roleIdsFor", std::vector<std::int64_t>{11});
  tab->editLink(1);
  ASSERT_TRUE(waitUntil([&] { return ready.size() == 2; }));
  std::unique_ptr<QuickLinkDraft> regroup(ready.at(1).at(0).value<QuickLinkDraft*>());
  // Blank text counts as no group. The link was in Orvo, so this is a change, and it is sent as an
  // explicit null.
  regroup->setGroup("  ");
  peer.refuse("/quickLink/setGroup", "Groep te lang.");
  const int loads = peer.calls("/quickLink/forRole");
  tab->saveLink(regroup.get());
  ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
  settle();
  EXPECT_EQ(peer.sent("/quickLink/setGroup")[0],
            (QJsonObject{{"quickLinkId", 1}, {"groupLabel", QJsonValue::Null}}));
  EXPECT_EQ(peer.calls("/quickLink/forRole"), loads);

  // A failing look-up of the link's roles opens no dialog.
  peer.fail("/quickLink/roleIdsFor", 500);
  tab->editLink(2);
  // The first message is the refused group above, the second this failed look-up. ready stays at
  // the two drafts received earlier.
  ASSERT_TRUE(waitUntil([&] { return messages.size() == 2; }));
  settle();
  EXPECT_EQ(ready.size(), 2);
}

TEST_F(QuickLinksTest, OwnLinksAreAddedRegroupedOnlyWhenChangedAndDeleted) {
  // The model loads when it is constructed, so its answer has to be in place first.
  peer.answer("/quickLink/mine", std::vector<QuickLink>{link(1, "Orvo"), link(2, std::nullopt)});
  MyQuickLinksModel model;
  ASSERT_TRUE(waitUntil([&] { return model.links().count() == 2; }));

  std::unique_ptr<QuickLinkDraft> adding(model.newLink());
  EXPECT_FALSE(adding->showsRoles());
  // Link 2 has no group and adds no entry.
  EXPECT_EQ(adding->existingGroups(), QStringList{"Orvo"});
  adding->setLabel("Rooster");
  adding->setUrl("https://rooster.example");
  peer.answer("/quickLink/createPersonal", link(3, std::nullopt));
  model.saveLink(adding.get());
  ASSERT_TRUE(waitUntil([&] { return model.links().count() == 3; }));
  EXPECT_EQ(peer.sent("/quickLink/createPersonal")[0],
            (QJsonObject{{"label", "Rooster"},
                         {"url", "https://rooster.example"},
                         {"groupLabel", QJsonValue::Null}}));

  // Own links have no roles to look up, so editLink returns the draft at once, unlike the tab's,
  // which signals it.
  std::unique_ptr<QuickLinkDraft> same(model.editLink(1));
  EXPECT_EQ(same->title(), "Groep bewerken");
  // The text is trimmed before it is compared with the old group, so added spaces are no change.
  same->setGroup(" Orvo ");
  model.saveLink(same.get());
  settle();
  EXPECT_EQ(peer.calls("/quickLink/setGroup"), 0) << "unchanged: nothing is sent";

  std::unique_ptr<QuickLinkDraft> moved(model.editLink(2));
  moved->setGroup("Orvo");
  peer.answerNothing("/quickLink/setGroup");
  peer.answer("/quickLink/mine",
              std::vector<QuickLink>{link(1, "Orvo"), link(2, "Orvo"), link(3, std::nullopt)});
  model.saveLink(moved.get());
  // The list loaded again: link 2 joins Orvo.
  ASSERT_TRUE(waitUntil([&] {
    // There were two groups before the save as well: link 1 in Orvo, links 2 and 3 without a
    // group. Only the second link in the first group shows that the new list has arrived.
    const QVariantList groups = model.groups();
    return groups.size() == 2 && groups[0].toMap()["links"].toList().size() == 2;
  }));
  EXPECT_EQ(peer.sent("/quickLink/setGroup")[0],
            (QJsonObject{{"quickLinkId", 2}, {"groupLabel", "Orvo"}}));
  // One load at construction and one after the new group. Adding link 3 loaded nothing; it was
  // taken from the create answer.
  EXPECT_EQ(peer.calls("/quickLink/mine"), 2);

  peer.answerNothing("/quickLink/delete");
  model.deleteLink(3);
  ASSERT_TRUE(waitUntil([&] { return model.links().count() == 2; }));
  EXPECT_EQ(peer.sent("/quickLink/delete")[0], (QJsonObject{{"quickLinkId", 3}}));
  // Links 1 and 2 are both in Orvo, and the ungrouped group went with its last link.
  EXPECT_EQ(model.groups().size(), 1);
  EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
}  // namespace dzr::settings
