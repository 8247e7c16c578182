// The agreements tab against the server stand-in: the cards by name; a note typed faster than
// the server answers, with one save in flight per card and the latest text sent last; a card
// cleared to retype it staying until it is left empty or the tab closes; a new agreement for a
// found or a new organisation.
#include <memory>
#include <string>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/notifier.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"
#include "settings/agreements/organizations_tab_model.hpp"

namespace dzr::settings {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

const QByteArray kList = "/organization/list";
const QByteArray kSetNote = "/organization/setStandingMaterialsNote";
const QByteArray kCreate = "/organization/create";

// The debtor number follows from the id: id 2 gives "4702", which a card title shows as "Zeist BV
// (4702)". Without a note the organisation has no agreement.
Organization organization(std::int64_t id, const std::string& name,
                          std::optional<std::string> note = std::nullopt) {
  return Organization{.id = id,
                      .debtorNumber = std::to_string(4700 + id),
                      .name = name,
                      .standingMaterialsNote = note};
}

// Holds what does not depend on a particular list: the client, the announced messages and the
// record of notes sent. The derived fixture adds the organisations.
class SettingsTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    // With receiver as the context object, the connection ends together with the fixture, so the
    // lambda's `this` is not used after it.
    QObject::connect(&app::Notifier::instance(), &app::Notifier::message, &receiver,
                     [this](const QString& text) { messages << text; });
  }

  /// The notes sent for that organisation, in order ("null" for none).
  std::vector<std::string> notesSent(std::int64_t organizationId) const {
    std::vector<std::string> out;
    for (const QJsonObject& args : peer.sent(kSetNote)) {
      // Calls for all organisations arrive on the same path. Filtering by id keeps their order, so
      // each card's saves can be checked on their own.
      if (args["organizationId"].toInteger() != organizationId) continue;
      const QJsonValue note = args["standingMaterialsNote"];
      // A JSON null, which ends an agreement, is written as "null" to keep it apart from an empty
      // string that was really sent.
      out.push_back(note.isNull() ? "null" : note.toString().toStdString());
    }
    return out;
  }

  static void settle() {
    waitUntil([] { return false; }, 200);
  }

  ServerPeer peer;
  app::AppGlobals globals;
  QStringList messages;
  QObject receiver;
};

class OrganizationsTabTest : public SettingsTabTest {
 protected:
  void SetUp() override {
    // The override replaces the base version, so it has to be called by hand; without it there
    // would be no client and no message list.
    SettingsTabTest::SetUp();
    // The list is deliberately out of name order. Two organisations have a note, one has none and
    // one has only spaces, so two of the four become cards.
    peer.answer(kList, std::vector<Organization>{
                           organization(1, "acme", "Beamer"), organization(2, "Zeist BV", "Water"),
                           organization(3, "Bakkerij"), organization(4, "Blanco", "  ")});
  }

  std::unique_ptr<OrganizationsTabModel> started() {
    auto model = std::make_unique<OrganizationsTabModel>();
    // EXPECT is used because a function that returns a value cannot use ASSERT. Waiting for a
    // first card works as long as the list has at least one organisation with a note.
    EXPECT_TRUE(waitUntil([&] { return model->agreements().count() > 0; }));
    return model;
  }

  static std::vector<std::int64_t> cards(const OrganizationsTabModel& model) {
    std::vector<std::int64_t> out;
    for (const auto& o : model.agreements().records()) out.push_back(*o.id);
    return out;
  }
};

TEST_F(OrganizationsTabTest, CardsAreTheOrganisationsWithANoteByName) {
  const auto model = started();
  // Code-value order again: "Zeist BV" (2) comes before "acme" (1), because upper case sorts
  // before lower case.
  EXPECT_EQ(cards(*model), (std::vector<std::int64_t>{2, 1}));
  const auto& rows = model->agreements();
  EXPECT_EQ(rows.data(rows.index(0), rows.role("title")), "Zeist BV (4702)");
  EXPECT_EQ(rows.data(rows.index(0), rows.role("note")), "Water");
  // Organisations without a card are kept as well, so that a new agreement can be made for them.
  EXPECT_EQ(model->organizations().size(), 4u);
}

TEST_F(OrganizationsTabTest,
       TypingFasterThanTheServerKeepsOneSaveInFlightPerCardAndSendsTheLatestLast) {
  const auto model = started();
  peer.answer(kSetNote, organization(1, "acme", "Beamer2"));
  // While the path is held, calls are still recorded but not answered. That makes it possible to
  // see what was sent while a save is in flight.
  peer.hold(kSetNote);
  // The user types " + flip" into acme's card and "!" into Zeist's while the server is slow.
  model->noteEdited(1, "Beamer ");
  model->noteEdited(2, "Water!");
  for (const char* text : {"Beamer +", "Beamer + f", "Beamer + fl", "Beamer + flip"})
    model->noteEdited(1, QString::fromUtf8(text));
  settle();
  EXPECT_EQ(notesSent(1), (std::vector<std::string>{"Beamer "})) << "one save in flight";
  EXPECT_EQ(notesSent(2), (std::vector<std::string>{"Water!"})) << "each card its own";

  // The held answers come back; only the latest waiting text follows, never a stale prefix.
  peer.release(kSetNote);
  ASSERT_TRUE(waitUntil([&] { return notesSent(1).size() == 2; }));
  settle();
  // "Beamer " keeps its trailing space: text is not trimmed while someone is still typing.
  EXPECT_EQ(notesSent(1), (std::vector<std::string>{"Beamer ", "Beamer + flip"}));
  EXPECT_EQ(notesSent(2), (std::vector<std::string>{"Water!"}));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OrganizationsTabTest, AClearedCardStaysUntilItIsLeftEmptyThenItsAgreementEnds) {
  const auto model = started();
  // An empty text is held back, because sending it at once would end the agreement and take the
  // card away while its user is retyping.
  model->noteEdited(1, "");
  settle();
  EXPECT_TRUE(notesSent(1).empty()) << "cleared to retype: nothing is sent yet";
  EXPECT_EQ(cards(*model), (std::vector<std::int64_t>{2, 1}));

  peer.answer(kSetNote, organization(1, "acme", "Koffie"));
  model->noteEdited(1, "Koffie");
  ASSERT_TRUE(waitUntil([&] { return notesSent(1).size() == 1; }));
  // The text left behind equals the one just saved, so leaving the card has nothing to send.
  model->noteLeft(1, "Koffie");
  settle();
  EXPECT_EQ(notesSent(1), (std::vector<std::string>{"Koffie"})) << "leaving sends nothing more";

  peer.answer(kSetNote, organization(1, "acme"));
  // Spaces alone count as cleared. The edit sends nothing, and leaving the card sends a single
  // null.
  model->noteEdited(1, "  ");
  model->noteLeft(1, "  ");
  // The answer has no note, and that is what removes the card.
  ASSERT_TRUE(waitUntil([&] { return cards(*model).size() == 1; }));
  EXPECT_EQ(notesSent(1), (std::vector<std::string>{"Koffie", "null"}));
  EXPECT_EQ(cards(*model), (std::vector<std::int64_t>{2}));
}

TEST_F(OrganizationsTabTest, ClosingTheTabWithACardClearedEndsItsAgreementAfterTheSaveInFlight) {
  auto model = started();
  peer.answer(kSetNote, organization(2, "Zeist BV", "W"));
  peer.hold(kSetNote);
  // This save stays in flight, so the cleared text after it can only wait.
  model->noteEdited(2, "W");
  model->noteEdited(2, "");
  // Destroying the model stands for closing the tab. The waiting null is sent only after the held
  // answer is released, so the queued save must be able to finish without the model.
  model.reset();
  settle();
  EXPECT_EQ(notesSent(2), (std::vector<std::string>{"W"}));
  peer.release(kSetNote);
  ASSERT_TRUE(waitUntil([&] { return notesSent(2).size() == 2; }));
  EXPECT_EQ(notesSent(2).back(), "null");
}

TEST_F(OrganizationsTabTest, ANewAgreementForAFoundOrANewOrganisationJoinsTheCardsByName) {
  const auto model = started();
  // The unique_ptr owns the draft, which stays alive until the end of the test and so through the
  // whole asynchronous save.
  std::unique_ptr<AgreementDraft> found(model->newAgreement());
  found->setSearch("bakker");
  // Organisation 3 exists but has no note, so saving needs only the note call, with the text
  // trimmed.
  found->chooseOrganization(3);
  found->setNote(" 2 flipovers ");
  peer.answer(kSetNote, organization(3, "Bakkerij", "2 flipovers"));
  model->saveAgreement(found.get());
  ASSERT_TRUE(waitUntil([&] { return cards(*model).size() == 3; }));
  EXPECT_EQ(cards(*model), (std::vector<std::int64_t>{3, 2, 1}));
  EXPECT_EQ(notesSent(3), (std::vector<std::string>{"2 flipovers"}));

  std::unique_ptr<AgreementDraft> fresh(model->newAgreement());
  fresh->chooseNew();
  fresh->setDebtorNumber(" 9001 ");
  fresh->setName(" Nieuw BV ");
  fresh->setNote("Water");
  // A new organisation takes two calls: create, with a null note, and then the note for the id
  // that create answered. Both answers must be ready before saving.
  peer.answer(kCreate, organization(9, "Nieuw BV"));
  peer.answer(kSetNote, organization(9, "Nieuw BV", "Water"));
  model->saveAgreement(fresh.get());
  ASSERT_TRUE(waitUntil([&] { return cards(*model).size() == 4; }));
  // Bakkerij (3), Nieuw BV (9), Zeist BV (2) and then acme (1), with the lower-case name last.
  EXPECT_EQ(cards(*model), (std::vector<std::int64_t>{3, 9, 2, 1}));
  ASSERT_EQ(peer.sent(kCreate).size(), 1u);
  EXPECT_EQ(peer.sent(kCreate)[0], (QJsonObject{{"debtorNumber", "9001"},
                                                {"name", "Nieuw BV"},
                                                {"standingMaterialsNote", QJsonValue::Null}}));

  // Made, but its note refused: the organisation exists without an agreement and shows no card.
  std::unique_ptr<AgreementDraft> refused(model->newAgreement());
  refused->chooseNew();
  refused->setDebtorNumber("9002");
  refused->setName("Later BV");
  refused->setNote("Koffie");
  peer.answer(kCreate, organization(10, "Later BV"));
  // Only the second call is refused, so the organisation has already been made when the save
  // fails.
  peer.refuse(kSetNote, "Notitie te lang.");
  model->saveAgreement(refused.get());
  ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
  settle();
  EXPECT_EQ(cards(*model).size(), 4u);
  // The four from the list, plus Nieuw BV and Later BV. The refused note does not undo the
  // creation.
  EXPECT_EQ(model->organizations().size(), 6u);
}

TEST_F(OrganizationsTabTest, AFailedSaveIsAnnouncedWhileItsCardIsShown) {
  const auto model = started();
  peer.refuse(kSetNote, "Notitie te lang.");
  model->noteEdited(2, "Water en koffie");
  ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
  EXPECT_EQ(messages.at(0), "Actie mislukt: Notitie te lang.");
  // Row 0 is Zeist BV, the card that was edited. The model keeps the last saved note, not the text
  // that was refused.
  EXPECT_EQ(
      model->agreements().data(model->agreements().index(0), model->agreements().role("note")),
      "Water");
}

}  // namespace
}  // namespace dzr::settings
