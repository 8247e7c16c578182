// The "Dagverslag-secties" tab and its fixed items against the server stand-in: the sections of
// the page's current location, loaded again when the page turns to another; a move shown at once
// and sent with every id, the answer merged in; a refused move announced and the list loaded
// again; a blank title or label not sent; a deactivated section gone; the items of a section
// added with their kind and moved the same way.
#include <memory>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/notifier.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"
#include "settings/locatie_page_model.hpp"
#include "settings/report_sections/report_sections_tab_model.hpp"
#include "settings/report_sections/section_items_model.hpp"

namespace dzr::settings {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

// The path is the key for setting an answer, holding it and reading back what was sent, so one
// constant keeps these in step.
const QByteArray kSections = "/reportSectionDefinition/forLocation";
const QByteArray kReorder = "/reportSectionDefinition/reorder";

ReportSectionDefinition section(std::int64_t id, std::string title, std::int64_t sortOrder,
                                std::int64_t locationId = 1) {
  return {.id = id, .locationId = locationId, .title = std::move(title), .sortOrder = sortOrder};
}

// Each item belongs to section 11, which is "Opening" in the fixture's list.
ReportSectionItemDefinition item(std::int64_t id, std::string label, ReportSectionItemKind kind,
                                 std::int64_t sortOrder) {
  return {.id = id,
          .sectionDefinitionId = 11,
          .label = std::move(label),
          .kind = kind,
          .sortOrder = sortOrder};
}

class ReportSectionsTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    peer.locations({{1, QStringLiteral("Utrecht")}, {2, QStringLiteral("Zeist")}});
    // three is declared further down, but all members are initialised before SetUp runs.
    peer.answer(kSections, three);
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    // receiver is the context object, so the connection to the shared notifier ends with the
    // fixture.
    QObject::connect(&app::Notifier::instance(), &app::Notifier::message, &receiver,
                     [this](const QString& text) { messages << text; });
  }

  // The page must know its location before the tab is attached. After the second wait the sections
  // have been asked for once, which the call counts in the tests build on.
  void start() {
    page = std::make_unique<LocatiePageModel>();
    ASSERT_TRUE(waitUntil([&] { return page->currentLocationId() == 1; }));
    tab = std::make_unique<ReportSectionsTabModel>();
    tab->setPage(page.get());
    ASSERT_TRUE(waitUntil([&] { return tab->sections().size() == 3; }));
  }

  // Works for sections and items alike: the requires test is settled at compile time and takes
  // title where the type has one, otherwise label.
  template <class T>
  static std::vector<std::string> titles(const std::vector<T>& list) {
    std::vector<std::string> out;
    for (const auto& entry : list) {
      if constexpr (requires { entry.title; })
        out.push_back(entry.title);
      else
        out.push_back(entry.label);
    }
    return out;
  }

  // Waits out the whole limit, for checks that no request was sent.
  static void settle() {
    waitUntil([] { return false; }, 200);
  }

  ServerPeer peer;
  app::AppGlobals globals;
  std::vector<ReportSectionDefinition> three{section(11, "Opening", 0), section(12, "Keuken", 1),
                                             section(13, "Sluiting", 2)};
  std::unique_ptr<LocatiePageModel> page;
  std::unique_ptr<ReportSectionsTabModel> tab;
  QStringList messages;
  QObject receiver;
};

TEST_F(ReportSectionsTabTest, LoadsTheCurrentLocationsSectionsAndAgainForAnotherLocation) {
  start();
  EXPECT_EQ(peer.sent(kSections).back(), (QJsonObject{{"locationId", 1}}));
  EXPECT_TRUE(tab->canAdd());

  // Set before the location changes, because the change itself starts the load.
  peer.answer(kSections, std::vector{section(21, "Receptie", 0, 2)});
  page->chooseLocation(2);
  ASSERT_TRUE(waitUntil([&] { return tab->sections().size() == 1; }));
  EXPECT_EQ(peer.sent(kSections).back(), (QJsonObject{{"locationId", 2}}));
  // The same location again loads nothing.
  page->chooseLocation(2);
  settle();
  // One load from start() and one for Zeist.
  EXPECT_EQ(peer.calls(kSections), 2);
}

TEST_F(ReportSectionsTabTest, AMoveShowsAtOnceSendsEveryIdAndTakesTheAnswer) {
  start();
  // With the answer held back, the titles checked after the move can only be the model's own
  // doing.
  peer.hold(kReorder);
  // The answer has the same order as the move but new sort orders: Keuken goes from 1 to 0 and
  // Opening from 0 to 1.
  peer.answer(kReorder, std::vector{section(12, "Keuken", 0), section(11, "Opening", 1),
                                    section(13, "Sluiting", 2)});
  tab->move(12, -1);
  EXPECT_EQ(titles(tab->sections()), (std::vector<std::string>{"Keuken", "Opening", "Sluiting"}));
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kReorder) == 1; }));
  // Section 13 did not move but is sent too; the request carries the full order, not just the
  // swapped pair.
  EXPECT_EQ(peer.sent(kReorder).back(),
            (QJsonObject{{"locationId", 1}, {"orderedIds", QJsonArray{12, 11, 13}}}));
  peer.release(kReorder);
  // The titles already stood in this order before the answer, so waiting on them would prove
  // nothing. Opening's sort order of 1 comes from the answer.
  ASSERT_TRUE(waitUntil([&] { return tab->sections()[1].sortOrder == 1; }));
  EXPECT_EQ(tab->sections()[0].sortOrder, 0);

  // Past the ends nothing is sent.
  tab->move(12, -1);
  tab->move(13, 1);
  settle();
  EXPECT_EQ(peer.calls(kReorder), 1);
}

TEST_F(ReportSectionsTabTest, ARefusedMoveIsAnnouncedAndTheServersOrderLoadedAgain) {
  start();
  peer.refuse(kReorder, "Je hebt geen rechten voor deze locatie.", 403);
  tab->move(11, 1);
  // Checked right after the call: the move is shown before the refusal is known.
  EXPECT_EQ(titles(tab->sections()), (std::vector<std::string>{"Keuken", "Opening", "Sluiting"}));
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.back(), "Actie mislukt: Je hebt geen rechten voor deze locatie.");
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kSections) == 2; }));
  // The call count rises when the request arrives, which is before the model has the answer, so
  // the list itself needs a wait of its own.
  ASSERT_TRUE(waitUntil([&] { return titles(tab->sections()).front() == "Opening"; }));
  EXPECT_EQ(titles(tab->sections()), (std::vector<std::string>{"Opening", "Keuken", "Sluiting"}));
}

TEST_F(ReportSectionsTabTest, AddsATrimmedTitleAtTheEndAndRemovesADeactivatedSection) {
  start();
  tab->create(QStringLiteral("  "));
  settle();
  EXPECT_EQ(peer.calls("/reportSectionDefinition/create"), 0);

  // The new section is taken from this answer and put at the end. The list answer still has three
  // sections, so the fourth does not come from a load.
  peer.answer("/reportSectionDefinition/create", section(14, "Techniek", 3));
  tab->create(QStringLiteral(" Techniek "));
  ASSERT_TRUE(waitUntil([&] { return tab->sections().size() == 4; }));
  EXPECT_EQ(peer.sent("/reportSectionDefinition/create").back(),
            (QJsonObject{{"locationId", 1}, {"title", "Techniek"}}));
  EXPECT_EQ(tab->sections().back().title, "Techniek");

  // The server answers with the section itself, now inactive; an inactive section is not listed.
  auto gone = section(12, "Keuken", 1);
  gone.active = false;
  peer.answer("/reportSectionDefinition/setActive", gone);
  tab->deactivate(12);
  ASSERT_TRUE(waitUntil([&] { return tab->sections().size() == 3; }));
  EXPECT_EQ(peer.sent("/reportSectionDefinition/setActive").back(),
            (QJsonObject{{"sectionDefinitionId", 12}, {"active", false}}));
  EXPECT_EQ(titles(tab->sections()), (std::vector<std::string>{"Opening", "Sluiting", "Techniek"}));

  // The counterpart of the case above: after a refusal the section stays, and the three left are
  // Opening, Sluiting and Techniek.
  peer.refuse("/reportSectionDefinition/setActive", "Sectie niet gevonden.", 404);
  tab->deactivate(11);
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(tab->sections().size(), 3u);
}

TEST_F(ReportSectionsTabTest, TheItemsOfASectionAreAddedWithTheirKindAndMovedTheSameWay) {
  start();
  // Set before itemsOf, because the items model loads when it is made.
  peer.answer("/reportSectionItemDefinition/forSection",
              std::vector{item(31, "Kassa geteld", ReportSectionItemKind::checkbox, 0)});
  // The caller owns the model that itemsOf returns; the tab only makes it.
  std::unique_ptr<SectionItemsModel> items(tab->itemsOf(11));
  ASSERT_TRUE(items);
  EXPECT_EQ(items->title(), QStringLiteral("Vaste onderdelen — Opening"));
  ASSERT_TRUE(waitUntil([&] { return items->items().size() == 1; }));
  EXPECT_EQ(peer.sent("/reportSectionItemDefinition/forSection").back(),
            (QJsonObject{{"sectionDefinitionId", 11}}));

  std::unique_ptr<SectionItemDraft> draft(items->newItem());
  EXPECT_FALSE(draft->canSave());
  draft->setLabel(QStringLiteral("  "));
  EXPECT_FALSE(draft->canSave());
  // The draft is still blank, so nothing may be sent. The count of one create call further down
  // covers this too.
  items->add(draft.get());
  draft->setLabel(QStringLiteral(" Bijzonderheden "));
  // Index 1 is the text field, as the kind in the request below shows.
  draft->setKindIndex(1);
  EXPECT_TRUE(draft->canSave());
  peer.answer("/reportSectionItemDefinition/create",
              item(32, "Bijzonderheden", ReportSectionItemKind::textField, 1));
  items->add(draft.get());
  ASSERT_TRUE(waitUntil([&] { return items->items().size() == 2; }));
  ASSERT_EQ(peer.calls("/reportSectionItemDefinition/create"), 1);
  EXPECT_EQ(peer.sent("/reportSectionItemDefinition/create").back(),
            (QJsonObject{
                {"sectionDefinitionId", 11}, {"label", "Bijzonderheden"}, {"kind", "textField"}}));

  // The list stands as 31, 32; moving 32 up gives 32, 31, shown at once and sent with the
  // section's id.
  peer.refuse("/reportSectionItemDefinition/reorder", "De volgorde klopt niet meer.");
  items->move(32, -1);
  EXPECT_EQ(titles(items->items()), (std::vector<std::string>{"Bijzonderheden", "Kassa geteld"}));
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.back(), "Actie mislukt: De volgorde klopt niet meer.");
  EXPECT_EQ(peer.sent("/reportSectionItemDefinition/reorder").back(),
            (QJsonObject{{"sectionDefinitionId", 11}, {"orderedIds", QJsonArray{32, 31}}}));
  // Loaded again: the server's order (only Kassa geteld, as the stand-in answers).
  ASSERT_TRUE(waitUntil([&] { return items->items().size() == 1; }));

  // The dialog keeps its section when the tab turns to another location.
  peer.answer(kSections, std::vector<ReportSectionDefinition>{});
  page->chooseLocation(2);
  ASSERT_TRUE(waitUntil([&] { return tab->sections().empty(); }));
  // The items model has its own section id and does not look it up in the tab, so it still asks
  // for section 11.
  items->reload();
  ASSERT_TRUE(waitUntil([&] { return !items->loading(); }));
  EXPECT_EQ(peer.sent("/reportSectionItemDefinition/forSection").back(),
            (QJsonObject{{"sectionDefinitionId", 11}}));
}

}  // namespace
}  // namespace dzr::settings
