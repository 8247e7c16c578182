// The import page's view-model against a server stand-in: its own location, each card with its
// own busy state and outcome, what a failed or cancelled import leaves, workbooks too large to
// send, and the demo-data and cleanup messages.
#include <memory>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "dzr/client/client.hpp"
#include "import/import_page_model.hpp"
#include "import/import_rules.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::imports {
namespace {

using app::PageViewModel;
using app::test::refusal;
using app::test::ServerPeer;
using app::test::waitUntil;

// These paths serve both to set the peer's answers and to count the calls it received, so they
// must equal the paths the client really requests.
const QByteArray kDraaiboek = "/import/importDraaiboek";
const QByteArray kKeukenlijst = "/import/importKeukenlijst";
const QByteArray kSeed = "/demoData/seedDemoData";
const QByteArray kRemove = "/demoData/removeDemoData";
const QByteArray kCleanup = "/import/cleanupCorruptedBookings";
// The peer never opens the workbook, so any bytes will do; the tests only look for their base64
// form in the request.
const QByteArray kWorkbook = "PK\x03\x04 een werkmap";

// The members are destroyed in reverse order, so the globals with their client go before the peer
// they talk to. A model made in a test body is gone before either of them.
class ImportPageModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Locations and answers are in place before the client is set, so a model made later finds
    // them at its first request. Two locations are needed for the location chips and for a choice
    // that differs from the default.
    peer.locations({{1, QStringLiteral("Zeist")}, {2, QStringLiteral("Ede")}});
    peer.answer(kDraaiboek, ImportResult{.created = 3, .updated = 5});
    peer.answer(kKeukenlijst, ImportResult{.updated = 2, .errors = {"Rij 3: onbekend M-nummer"}});
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    QFile file(dir.filePath("lijst.xlsx"));
    file.open(QIODevice::WriteOnly);
    file.write(kWorkbook);
  }

  // The model starts loading when it is made; waiting here lets each test begin with the locations
  // known or their loading failed.
  std::unique_ptr<ImportPageModel> loaded() {
    auto model = std::make_unique<ImportPageModel>();
    EXPECT_TRUE(waitUntil([&] { return !model->loading(); }));
    return model;
  }
  QUrl workbook() const { return QUrl::fromLocalFile(dir.filePath("lijst.xlsx")); }

  ServerPeer peer;
  app::AppGlobals globals;
  QTemporaryDir dir;
};

TEST_F(ImportPageModelTest, SendsTheWorkbookForTheChosenLocation) {
  const auto model = loaded();
  ASSERT_EQ(model->face(), PageViewModel::Face::Content);
  // Without a shared selection the page starts at the first location of the list.
  EXPECT_EQ(model->locationId(), 1);
  EXPECT_TRUE(model->showLocationChips());
  model->chooseLocation(2);
  EXPECT_EQ(globals.selectedLocationId(), std::nullopt);  // the shared selection is not touched

  ImportCard& card = *model->draaiboek();
  card.importFile(workbook());
  ASSERT_TRUE(waitUntil([&] { return !card.busy(); }));
  EXPECT_EQ(card.summary(), QStringLiteral("3 aangemaakt, 5 bijgewerkt."));
  EXPECT_TRUE(card.failure().isEmpty());
  ASSERT_EQ(peer.calls(kDraaiboek), 1);
  // The last request is the import itself, since the card has finished and nothing else was asked
  // for after it.
  const QByteArray body = peer.requests().back().body;
  EXPECT_TRUE(body.contains("\"locationId\":2")) << body.toStdString();
  EXPECT_TRUE(body.contains(kWorkbook.toBase64())) << body.toStdString();

  // Another location afterwards keeps the card's outcome of the earlier import.
  model->chooseLocation(1);
  EXPECT_EQ(card.summary(), QStringLiteral("3 aangemaakt, 5 bijgewerkt."));
}

TEST_F(ImportPageModelTest, ABusyCardDisablesOnlyItself) {
  const auto model = loaded();
  // Holding the answer back keeps the import running for as long as the test needs to look at the
  // other cards.
  peer.hold(kDraaiboek);
  model->draaiboek()->importFile(workbook());
  EXPECT_TRUE(model->draaiboek()->busy());
  EXPECT_FALSE(model->keukenlijst()->busy());
  EXPECT_FALSE(model->hulpmiddelenlijst()->busy());
  EXPECT_FALSE(model->demoBusy());
  EXPECT_FALSE(model->cleanupBusy());

  // The other list goes through while the first still runs; the busy card takes no second file.
  model->keukenlijst()->importFile(workbook());
  // The summary appears only with the answer, so this also proves that the second import finished
  // while the first was still held.
  ASSERT_TRUE(waitUntil([&] { return !model->keukenlijst()->summary().isEmpty(); }));
  EXPECT_EQ(model->keukenlijst()->summary(),
            QStringLiteral("0 aangemaakt, 2 bijgewerkt, 1 met fouten."));
  EXPECT_EQ(model->keukenlijst()->errorLines(),
            QStringList{QStringLiteral("• Rij 3: onbekend M-nummer")});
  // This second file must be dropped, not queued; the count of one call at the end, after the
  // release, proves it.
  model->draaiboek()->importFile(workbook());
  EXPECT_TRUE(model->draaiboek()->busy());

  peer.release(kDraaiboek);
  ASSERT_TRUE(waitUntil([&] { return !model->draaiboek()->busy(); }));
  EXPECT_EQ(model->draaiboek()->summary(), QStringLiteral("3 aangemaakt, 5 bijgewerkt."));
  EXPECT_EQ(peer.calls(kDraaiboek), 1);
}

// A first import succeeds so that there is a summary and an error line to lose. The failing one
// then has to clear both, or the user would see an old result beside a new failure.
TEST_F(ImportPageModelTest, FailedImportShowsItsLineAndClearsThePreviousResult) {
  const auto model = loaded();
  ImportCard& card = *model->keukenlijst();
  card.importFile(workbook());
  ASSERT_TRUE(waitUntil([&] { return !card.summary().isEmpty(); }));

  // This replaces the answer from SetUp for the calls that follow.
  peer.route(kKeukenlijst,
             refusal("Er lopen al twee imports. Probeer het over een minuut opnieuw.", 503));
  card.importFile(workbook());
  EXPECT_TRUE(card.summary().isEmpty());  // gone as soon as the import starts
  ASSERT_TRUE(waitUntil([&] { return !card.busy(); }));
  // The server's own refusal text is kept and only gets the card's prefix.
  EXPECT_EQ(card.failure(), QStringLiteral("Import mislukt: Er lopen al twee imports. Probeer het "
                                           "over een minuut opnieuw."));
  EXPECT_TRUE(card.summary().isEmpty());
  EXPECT_TRUE(card.errorLines().isEmpty());
}

TEST_F(ImportPageModelTest, CancelledDialogChangesNothing) {
  const auto model = loaded();
  ImportCard& card = *model->draaiboek();
  card.importFile(workbook());
  ASSERT_TRUE(waitUntil([&] { return !card.summary().isEmpty(); }));
  int changes = 0;
  // Connected after the first import has finished, so the counter sees only what the empty address
  // causes.
  QObject::connect(&card, &ImportCard::changed, [&] { ++changes; });
  // An empty address stands for a file dialog closed without a choice. It must not clear the
  // earlier outcome, send a request or even signal a change.
  card.importFile(QUrl());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(card.summary(), QStringLiteral("3 aangemaakt, 5 bijgewerkt."));
  EXPECT_EQ(peer.calls(kDraaiboek), 1);
}

TEST_F(ImportPageModelTest, WorkbookTooLargeOrUnreadableIsNotSent) {
  const auto model = loaded();
  QFile large(dir.filePath("groot.xlsx"));
  ASSERT_TRUE(large.open(QIODevice::WriteOnly));
  // One byte over the limit is the smallest size that must be refused.
  ASSERT_TRUE(large.resize(kMaxWorkbookBytes + 1));  // sparse: no disk space used
  large.close();
  ImportCard& card = *model->draaiboek();
  // The size is checked before anything is sent, so the failure is there at once and no wait is
  // needed.
  card.importFile(QUrl::fromLocalFile(large.fileName()));
  EXPECT_EQ(
      card.failure(),
      QStringLiteral("Import mislukt: Het bestand is te groot om te importeren (meer dan 24 MB)."));
  // This file was never made. Its message replaces the one about the size, so a card shows only
  // its latest failure.
  card.importFile(QUrl::fromLocalFile(dir.filePath("weg.xlsx")));
  EXPECT_EQ(card.failure(), QStringLiteral("Import mislukt: Het bestand kan niet worden gelezen."));
  EXPECT_FALSE(card.busy());
  EXPECT_EQ(peer.calls(kDraaiboek), 0);
}

// One row of the table below: the request an action makes, what the peer answers, and the message
// that has to appear on the card the action belongs to.
struct ActionCase {
  const char* name;
  QByteArray path;
  ServerPeer::Answer answer;
  void (ImportPageModel::*action)();
  bool demo;  // else the cleanup
  QString message;
};

class PageAction : public ImportPageModelTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(PageAction, ShowsItsMessageOnItsOwnCard) {
  const ActionCase& c = GetParam();
  const auto model = loaded();
  peer.route(c.path, c.answer);
  // Held before the action starts, so the busy state can be checked before the answer arrives.
  peer.hold(c.path);
  (model.get()->*c.action)();
  // Only the card of the action is busy; demo data and cleanup do not block each other, nor the
  // import cards.
  EXPECT_EQ(c.demo ? model->demoBusy() : model->cleanupBusy(), true);
  EXPECT_EQ(c.demo ? model->cleanupBusy() : model->demoBusy(), false);
  EXPECT_FALSE(model->draaiboek()->busy());
  peer.release(c.path);
  ASSERT_TRUE(waitUntil([&] { return !model->demoBusy() && !model->cleanupBusy(); }));
  EXPECT_EQ(c.demo ? model->demoMessage() : model->cleanupMessage(), c.message);
  // The other card's message stays empty, so an outcome cannot end up in the wrong place.
  EXPECT_TRUE((c.demo ? model->cleanupMessage() : model->demoMessage()).isEmpty());
  // The actions work on the page's location, here the first one because none was chosen.
  EXPECT_NE(peer.requests().back().body.indexOf("\"locationId\":1"), -1);
}

// Seeding shows the server's text as it is, while the other two build a sentence from the count: 1
// gives the singular and 0 the "nothing to remove" line. A refusal shows the server's reason after
// the action's prefix; a bare 500 without a body falls back to the general text. The names become
// part of the test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageAction,
    ::testing::Values(
        ActionCase{"Seed", kSeed, app::test::answerOf(std::string("Demo-data geladen.")),
                   &ImportPageModel::seedDemoData, true, QStringLiteral("Demo-data geladen.")},
        ActionCase{"SeedFails", kSeed, refusal("Geen toegang tot deze locatie", 403),
                   &ImportPageModel::seedDemoData, true,
                   QStringLiteral("Laden mislukt: Geen toegang tot deze locatie")},
        ActionCase{"RemoveOne", kRemove, app::test::answerOf(std::int64_t{1}),
                   &ImportPageModel::removeDemoData, true,
                   QStringLiteral("1 demo-boeking verwijderd.")},
        ActionCase{
            "RemoveFails",
            kRemove,
            {500, {}},
            &ImportPageModel::removeDemoData,
            true,
            QStringLiteral("Verwijderen mislukt: Er ging iets mis aan onze kant. Probeer het "
                           "opnieuw, en als dit blijft gebeuren, laat het weten.")},
        ActionCase{"CleanupNothing", kCleanup, app::test::answerOf(std::int64_t{0}),
                   &ImportPageModel::cleanup, false,
                   QStringLiteral("Niets te verwijderen — geen kapotte boekingen gevonden.")},
        ActionCase{"CleanupFails", kCleanup, refusal("Kapot", 500), &ImportPageModel::cleanup,
                   false, QStringLiteral("Opschonen mislukt: Kapot")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportPageModelTest, NoLocationsAndAFailedListHaveTheirFaces) {
  // Replaces the two locations from SetUp before the model is made, so its very first load finds
  // an empty list.
  peer.locations({});
  auto model = loaded();
  EXPECT_EQ(model->face(), PageViewModel::Face::NoLocations);
  // Without a location the action returns without starting, so it does not become busy.
  model->seedDemoData();  // nothing to work on
  EXPECT_FALSE(model->demoBusy());

  // The same model is loaded again, which shows that a failed load replaces the "no locations"
  // face and that an empty list and an error stay distinct to the user.
  peer.fail("/location/list", 500);
  model->reload();
  ASSERT_TRUE(waitUntil([&] { return !model->loading(); }));
  EXPECT_EQ(model->face(), PageViewModel::Face::Error);
  EXPECT_TRUE(model->errorText().startsWith(QStringLiteral("Kan de locaties niet laden:\n")));
}

}  // namespace
}  // namespace dzr::imports
