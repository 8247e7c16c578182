// The box agenda's view-model against the server stand-in: each period chip sends its exact
// bounds (none for "Alles"), a move sends only the day and puts the answer where the server
// lists it, a refusal is announced with the list unchanged, and a barcode without a delivery
// says so with the code in quotes.
#include <memory>
#include <string>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/notifier.hpp"
#include "dozenagenda/dozenagenda_page_model.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::dozenagenda {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

// The same constants set the canned answers and look up what was sent, so both sides use one
// spelling of each path.
const QByteArray kSearch = "/boxAgenda/search";
const QByteArray kUpdate = "/boxAgenda/update";

// Only the id, day and M-number vary; organisation, box count and status are fixed. The barcode
// follows from the id: delivery 2 carries barcode 20 with the text "CODE-2".
BoxAgendaEntryOverview delivery(std::int64_t id, DateTime date, const std::string& mNumber) {
  BoxAgendaEntryOverview o;
  o.entry = {id, date, 1, mNumber, "Stichting Noord", 2, false};
  o.barcodes = {{id * 10, id, "CODE-" + std::to_string(id)}};
  return o;
}

class DozenagendaPageModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first = delivery(1, makeDateTime(2026, 12, 16), "M-1");
    second = delivery(2, makeDateTime(2026, 12, 17), "M-2");
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.answer(kSearch, std::vector<BoxAgendaEntryOverview>{first, second});
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    // The notifier is shared by the whole process, so the connection is tied to receiver and ends
    // with the fixture. Without that context object a later test's message would reach a lambda
    // whose this is gone.
    QObject::connect(&app::Notifier::instance(), &app::Notifier::message, &receiver,
                     [this](const QString& text) { messages << text; });
  }

  // Returns a model that has its two deliveries. The wait uses EXPECT because ASSERT cannot be
  // used in a function that returns a value, so after a timeout the test still goes on with the
  // model.
  std::unique_ptr<DozenagendaPageModel> started() {
    auto model = std::make_unique<DozenagendaPageModel>();
    // A Wednesday.
    model->clock().setNow(makeDateTime(2026, 12, 16, 10, 30));
    // The clock is set before this call, so that nothing the model does on starting depends on the
    // day the test runs.
    model->start();
    EXPECT_TRUE(waitUntil([&] { return model->entries().count() == 2; }));
    return model;
  }

  ServerPeer peer;
  app::AppGlobals globals;
  QObject receiver;
  QStringList messages;
  BoxAgendaEntryOverview first, second;
};

TEST_F(DozenagendaPageModelTest, EachPeriodSendsItsBounds) {
  auto model = started();
  const struct {
    int range;
    const char* from;
    const char* to;
  } cases[] = {
      {2, nullptr, nullptr},
      {1, "2026-12-01T00:00:00", "2026-12-31T00:00:00"},
      {0, "2026-12-14T00:00:00", "2026-12-24T00:00:00"},
  };
  // For Wednesday 16 December 2026 range 1 spans the whole month, and range 0 runs from Monday the
  // 14th through the 24th.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    // Earlier searches stay recorded, so the wait is for one more than before. It also waits for
    // loading to end, so that one period's answer is in before the next is chosen.
    const auto before = peer.sent(kSearch).size();
    model->setRangeIndex(c.range);
    ASSERT_TRUE(
        waitUntil([&] { return peer.sent(kSearch).size() == before + 1 && !model->loading(); }));
    const QJsonObject args = peer.sent(kSearch).back();
    if (c.from) {
      EXPECT_TRUE(args["from"].toString().startsWith(c.from))
          << args["from"].toString().toStdString();
      EXPECT_TRUE(args["to"].toString().startsWith(c.to)) << args["to"].toString().toStdString();
    } else {
      // A key that is missing reads as undefined, for which isNull() is false, so the bounds must
      // be sent as explicit nulls.
      EXPECT_TRUE(args["from"].isNull());
      EXPECT_TRUE(args["to"].isNull());
    }
    EXPECT_TRUE(args["query"].isNull());
    EXPECT_EQ(model->rangeIndex(), c.range);
  }
}

TEST_F(DozenagendaPageModelTest, AMoveSendsOnlyTheDayAndARefusalChangesNothing) {
  auto model = started();
  // Moved past the second: the answer goes where the server would list it.
  BoxAgendaEntryOverview moved = first;
  // From the 16th to the 18th takes delivery 1 past delivery 2 on the 17th.
  moved.entry.date = makeDateTime(2026, 12, 18);
  peer.answer(kUpdate, moved);
  std::unique_ptr<MoveDraft> move(model->moveBox(1));
  ASSERT_TRUE(move);
  EXPECT_EQ(move->pickerStart(), "2026-12-16");
  model->saveMove(move.get(), QStringLiteral("2026-12-18"));
  // Delivery 1 starts at the front, so it can be last only once the answer has been put in its
  // place.
  ASSERT_TRUE(waitUntil([&] { return model->entries().records().back().entry.id == 1; }));
  const QJsonObject args = peer.sent(kUpdate).back();
  EXPECT_EQ(args["boxAgendaEntryId"].toInt(), 1);
  EXPECT_TRUE(args["date"].toString().startsWith("2026-12-18T00:00:00"));
  EXPECT_TRUE(args["mNumber"].isNull());
  EXPECT_TRUE(args["organizationName"].isNull());
  EXPECT_TRUE(args["boxCount"].isNull());
  // The answer replaced the old row; an added one would make three.
  EXPECT_EQ(model->view()->count(), 2);

  // An edit the server refuses: announced, the list as it was.
  peer.refuse(kUpdate, "Barcode \"CODE-1\" is al in gebruik bij M-nummer M-9.");
  std::unique_ptr<BoxDraft> edit(model->editBox(2));
  ASSERT_TRUE(edit);
  EXPECT_TRUE(edit->editing());
  EXPECT_EQ(edit->title(), "Doos bewerken");
  edit->setOrganizationName(QStringLiteral("Stichting Zuid"));
  model->saveBox(edit.get());
  // The messages are collected from SetUp on, so this wait relies on the move above having
  // announced nothing.
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.back(),
            "Actie mislukt: Barcode \"CODE-1\" is al in gebruik bij M-nummer M-9.");
  // The new name lives in the draft only; the list keeps the old one because no accepted answer
  // came back.
  EXPECT_EQ(model->entries().find(2)->entry.organizationName, "Stichting Noord");
}

TEST_F(DozenagendaPageModelTest, ABarcodeWithoutDeliverySaysSo) {
  auto model = started();
  peer.answerNothing("/boxAgenda/findByBarcode");
  QSignalSpy bookings(model.get(), &DozenagendaPageModel::bookingFound);
  model->lookUpBarcode(QStringLiteral("  XYZ 9 "));
  // Checked before any event is handled, so the call itself must set the flag.
  EXPECT_TRUE(model->lookingUp());
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.back(), "Geen doos gevonden voor barcode \"XYZ 9\".");
  EXPECT_FALSE(model->lookingUp());
  EXPECT_EQ(bookings.count(), 0);
  // The outer spaces are dropped and the inner one kept, in the request as in the message.
  EXPECT_EQ(peer.sent("/boxAgenda/findByBarcode").back()["code"].toString(), "XYZ 9");
}

}  // namespace
}  // namespace dzr::dozenagenda
