// The arrangements tab against the server stand-in: rules set, added in text order, deleted, and
// a refusal announced with the list unchanged.
#include <memory>
#include <vector>

#include <QJsonObject>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/notifier.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"
#include "settings/arrangements/arrangements_tab_model.hpp"

namespace dzr::settings {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

// Runs the tab's model against a local peer that gives prepared answers, and follows one list of
// rules through change, creation, deletion and a refusal. Each answer is prepared before the call
// that needs it, and waitUntil then waits for the model to catch up. The steps build on each
// other, so the expected ids depend on those before them.
class ArrangementsTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    // The notifier is shared by the whole process, so the connection is tied to receiver and ends
    // with this fixture.
    QObject::connect(&app::Notifier::instance(), &app::Notifier::message, &receiver,
                     [this](const QString& text) { messages << text; });
    peer.answer(
        "/arrangementRule/list",
        std::vector<ArrangementRule>{
            {.id = 1, .articleText = "Lunch buffet", .category = ArrangementCategory::lunch},
            {.id = 2, .articleText = "Borrel", .category = ArrangementCategory::borrel}});
  }

  static std::vector<std::int64_t> ids(const ArrangementsTabModel& model) {
    std::vector<std::int64_t> out;
    for (const auto& r : model.rules().records()) out.push_back(*r.id);
    return out;
  }

  ServerPeer peer;
  app::AppGlobals globals;
  QStringList messages;
  // Declared last and so destroyed first, which cuts the connection before the messages list it
  // writes to is gone.
  QObject receiver;
};

TEST_F(ArrangementsTabTest, RulesAreSetAddedInTextOrderAndDeletedAndARefusalChangesNothing) {
  ArrangementsTabModel model;
  ASSERT_TRUE(waitUntil([&] { return model.rules().count() == 2; }));
  // "Lunch buffet" before "Borrel" is not text order: the loaded list is shown as it was received.
  EXPECT_EQ(ids(model), (std::vector<std::int64_t>{1, 2})) << "the server's order at first";

  peer.answer("/arrangementRule/setCategory",
              ArrangementRule{
                  .id = 1, .articleText = "Lunch buffet", .category = ArrangementCategory::diner});
  model.setCategory(1, "diner");
  // The row count does not change here, so the wait watches the category of row 0, which still
  // holds rule 1.
  ASSERT_TRUE(waitUntil([&] {
    return model.rules().data(model.rules().index(0), model.rules().role("category")) == "diner";
  }));
  EXPECT_EQ(peer.sent("/arrangementRule/setCategory")[0],
            (QJsonObject{{"ruleId", 1}, {"category", "diner"}}));

  // The test owns the draft and merely lends it to saveRule.
  std::unique_ptr<ArrangementRuleDraft> draft(model.newRule());
  draft->setArticleText(" Koek ");
  peer.answer(
      "/arrangementRule/create",
      ArrangementRule{.id = 3, .articleText = "Koek", .category = ArrangementCategory::koeken});
  model.saveRule(draft.get());
  ASSERT_TRUE(waitUntil([&] { return model.rules().count() == 3; }));
  // Adding a rule sorts the whole list: Borrel (2), Koek (3), Lunch buffet (1).
  EXPECT_EQ(ids(model), (std::vector<std::int64_t>{2, 3, 1})) << "by article text";
  EXPECT_EQ(peer.sent("/arrangementRule/create")[0],
            (QJsonObject{{"articleText", "Koek"}, {"category", "koeken"}}));

  // The reply carries no record, so the model has to remove the row by the id it asked to delete.
  peer.answerNothing("/arrangementRule/delete");
  model.deleteRule(2);
  ASSERT_TRUE(waitUntil([&] { return model.rules().count() == 2; }));

  peer.refuse("/arrangementRule/delete", "Geen rechten.");
  model.deleteRule(3);
  ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
  // Being the first message also shows that the successful steps before it announced nothing.
  EXPECT_EQ(messages.at(0), "Actie mislukt: Geen rechten.");
  EXPECT_EQ(ids(model), (std::vector<std::int64_t>{3, 1}));
}

}  // namespace
}  // namespace dzr::settings
