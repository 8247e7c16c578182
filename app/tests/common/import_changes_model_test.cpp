// The import changes a page owns, against the server stand-in: they load with the page and do
// not fail it, a silent reload takes what was seen elsewhere, and "Gezien" sends the ids the
// sheet listed in calls of at most 1,000, one after the other, keeping what a failed call did
// not take for the next "Gezien".
#include <memory>
#include <set>
#include <vector>

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/import_changes.hpp"
#include "common/local_date.hpp"
#include "common/page_view_model.hpp"
#include "common/record_list_model.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::app {
namespace {

using Face = PageViewModel::Face;
using test::waitUntil;

// Drives a small page that owns an ImportChanges through real client calls to a ServerPeer, whose
// answers each test sets, fails or holds back per path. A load fetches the organizations and the
// changes together; the tests then read the banner text, the marks per booking and the unseen
// entries. The last test follows the way back, from markSeen to the ids in the request bodies.
// Because the calls are asynchronous, an answer must be set before the load that needs it, and
// results are read after a waitUntil.
const QByteArray kChanges = "/changeLog/importChangesForLocationAndDay";
const QByteArray kMarkSeen = "/changeLog/markSeen";
const QByteArray kOrganizations = "/organization/list";

// Builds a change to a booking in location 1, created today at 07:42, which is where the time in
// the expected banner texts comes from. An empty before or after leaves that field unset, so this
// helper cannot make a value that is present but empty.
ChangeLogEntry change(std::int64_t id, std::int64_t booking, std::string field,
                      std::string before = {}, std::string after = {}, bool seen = false) {
  ChangeLogEntry e;
  e.id = id;
  e.locationId = 1;
  e.entityType = "booking";
  e.entityId = booking;
  e.bookingId = booking;
  e.field = std::move(field);
  e.summary = "Wijziging " + std::to_string(id);
  e.createdAt = todayAsUtc() + std::chrono::hours{7} + std::chrono::minutes{42};
  if (!before.empty()) e.before = std::move(before);
  if (!after.empty()) e.after = std::move(after);
  e.importRunId = 1;
  e.seen = seen;
  return e;
}

/// A page with a list of its own and the import changes of Receptie, loaded side by side.
class ChangedPage : public PageViewModel {
 public:
  ChangedPage() : PageViewModel(QStringLiteral("Receptie")) {}
  void reload() override { load(false); }
  void load(bool silent) {
    client::Client& client = AppGlobals::current().client();
    // Both calls go into one commitAll, so the fetch of the changes has to absorb its own failure;
    // passed on, it would fail the whole page. The first test checks this with a 500.
    runLoad(commitAll({commitWith(client.organization.list(),
                                  [this](std::vector<Organization> rows) {
                                    organizations = std::move(rows);
                                  }),
                       changes.fetch(client, 1, todayAsUtc())}),
            silent);
  }

  std::vector<Organization> organizations;
  ImportChanges changes{ImportScreen::Receptie};
};

class ImportChangesModel : public ::testing::Test {
 protected:
  void SetUp() override {
    peer.answer(kOrganizations, std::vector<Organization>{{.id = 1, .name = "Gemeente"}});
    // ChangedPage takes its client from AppGlobals::current(), so the client for this peer's
    // address must be in place before a page loads.
    globals.setClient(std::make_unique<client::Client>(peer.url()));
  }

  // Sets the answer before the page is made, so that its first load already brings these entries,
  // and returns once the content shows. The peer keeps the answer for later loads until a test
  // replaces it.
  std::unique_ptr<ChangedPage> loaded(const std::vector<ChangeLogEntry>& entries) {
    peer.answer(kChanges, entries);
    auto page = std::make_unique<ChangedPage>();
    page->reload();
    EXPECT_TRUE(waitUntil([&] { return page->face() == Face::Content; }));
    return page;
  }

  /// The ids of each markSeen call so far, in order.
  std::vector<std::vector<std::int64_t>> sentIds() const {
    // Reads the ids back from the JSON bodies the server received, so a slice that was answered
    // with an error is in the list as well.
    std::vector<std::vector<std::int64_t>> calls;
    for (const QJsonObject& arguments : peer.sent(kMarkSeen)) {
      std::vector<std::int64_t> ids;
      for (const QJsonValue& id : arguments.value("ids").toArray()) {
        ids.push_back(id.toInteger());
      }
      calls.push_back(std::move(ids));
    }
    return calls;
  }

  // Declared before globals and so destroyed after it: the client handed to globals goes first,
  // while its server still exists.
  test::ServerPeer peer;
  AppGlobals globals;
};

TEST_F(ImportChangesModel, TheyLoadWithThePageAndTheirFailureFailsNothing) {
  // Three entries go in and two count, because a cateringItem does not concern Receptie. The marks
  // are keyed by the booking's id as text and hold the old value per field: "Zaal 1", not "Zaal
  // 5".
  const auto page = loaded({change(3, 7, "room", "Zaal 1", "Zaal 5"),
                            change(2, 7, "attendeeCount", "40", "55"),
                            change(1, 8, "cateringItem", "2\u00D7 Lunch", "3\u00D7 Lunch")});
  EXPECT_EQ(page->organizations.size(), 1u);
  EXPECT_TRUE(page->changes.shown());
  EXPECT_EQ(page->changes.bannerText(), QStringLiteral("2 wijzigingen uit de import van 07:42"));
  const QVariantMap mark = page->changes.marks().value(QStringLiteral("7")).toMap();
  EXPECT_EQ(mark.value("room").toString(), QStringLiteral("Zaal 1"));
  EXPECT_EQ(mark.value("attendeeCount").toString(), QStringLiteral("40"));
  EXPECT_FALSE(page->changes.marks().contains(QStringLiteral("8")));  // the kitchen's

  // The changes' call fails on a visible reload: the page loads, the banner stays as it was.
  peer.fail(kChanges, 500);
  peer.answer(kOrganizations, std::vector<Organization>{{.id = 1, .name = "Gemeente"},
                                                        {.id = 2, .name = "Kerk"}});
  page->reload();
  // The second organization shows that this load was committed, although the other call in the
  // same commitAll was answered with a 500.
  ASSERT_TRUE(waitUntil([&] { return page->organizations.size() == 2; }));
  EXPECT_EQ(page->face(), Face::Content);
  EXPECT_EQ(page->changes.bannerText(), QStringLiteral("2 wijzigingen uit de import van 07:42"));
}

TEST_F(ImportChangesModel, ASilentReloadTakesWhatWasSeenElsewhereAndANewImport) {
  const auto page = loaded({change(2, 7, "room", "Zaal 1", "Zaal 5")});

  // Seen at another desk of the same user.
  peer.answer(kChanges, std::vector<ChangeLogEntry>{change(2, 7, "room", "Zaal 1", "Zaal 5",
                                                           /*seen=*/true)});
  page->load(true);
  // The server still lists the change, now with seen set, so it is the flag and not a missing
  // entry that takes the banner and the mark away.
  ASSERT_TRUE(waitUntil([&] { return !page->changes.shown(); }));
  EXPECT_EQ(page->changes.bannerText(), QString());
  EXPECT_TRUE(page->changes.marks().isEmpty());

  // A later import.
  peer.answer(kChanges, std::vector<ChangeLogEntry>{
                            change(4, 9, "new"),
                            change(2, 7, "room", "Zaal 1", "Zaal 5", /*seen=*/true)});
  page->load(true);
  ASSERT_TRUE(waitUntil([&] { return page->changes.shown(); }));
  EXPECT_EQ(page->changes.bannerText(), QStringLiteral("1 wijziging uit de import van 07:42"));
  // A "new" change sets isNew on its booking. Booking 7 is in the same answer but was seen, so it
  // gets no mark and the banner counts 1.
  EXPECT_TRUE(page->changes.marks().value(QStringLiteral("9")).toMap().value("isNew").toBool());
  EXPECT_FALSE(page->changes.marks().contains(QStringLiteral("7")));
  EXPECT_EQ(page->face(), Face::Content);
}

TEST_F(ImportChangesModel, GezienSendsSlicesOf1000OneAfterTheOtherAndKeepsWhatFailed) {
  std::vector<ChangeLogEntry> entries;
  // Ids run down from 2500 to 1, newest first, each for a booking of its own, so the sheet has as
  // many groups as there are changes. Sent in full, they make slices of 1000, 1000 and 500.
  for (std::int64_t id = 2500; id >= 1; --id) entries.push_back(change(id, id, "attendeeCount", "40", "55"));
  const auto page = loaded(entries);
  ImportChanges& changes = page->changes;
  QSignalSpy seen(&changes, &ImportChanges::markedSeen);
  // Opened before markSeen because "Gezien" sends what the sheet listed. The second markSeen
  // further down sends the remainder without the sheet being opened again.
  changes.openSheet();
  EXPECT_EQ(changes.sheetGroups().size(), 2500);

  peer.answer(kMarkSeen, std::int64_t{1000});
  // Keeps the server's answer back until release, which stops the run between two slices so that
  // the state there can be checked.
  peer.hold(kMarkSeen);
  changes.markSeen();
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kMarkSeen) == 1; }));
  EXPECT_TRUE(changes.marking());
  // The condition never holds, so this only lets 100 ms pass; a slice sent too early would show up
  // as a second call.
  waitUntil([] { return false; }, 100);
  EXPECT_EQ(peer.calls(kMarkSeen), 1) << "the next slice waits for the answer";
  EXPECT_EQ(changes.unseen().size(), 2500u);

  // The first slice is taken; the second fails.
  peer.release(kMarkSeen);
  // Set again before the test waits, so that the second slice is kept back too and its answer can
  // be turned into a 500 below.
  peer.hold(kMarkSeen);
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kMarkSeen) == 2; }));
  // 2500 less the first 1000: entries leave the unseen list slice by slice, once the answer is in,
  // and not when the request goes out.
  EXPECT_EQ(changes.unseen().size(), 1500u);
  EXPECT_EQ(changes.bannerText(), QStringLiteral("1500 wijzigingen uit de import van 07:42"));
  peer.fail(kMarkSeen, 500);
  peer.release(kMarkSeen);
  ASSERT_TRUE(waitUntil([&] { return !changes.marking(); }));
  EXPECT_EQ(changes.unseen().size(), 1500u);
  // markedSeen stands for the whole run, so the one slice that was taken does not raise it. The
  // failure also ends the run: the slice of 500 is not tried.
  EXPECT_EQ(seen.count(), 0);

  // The next "Gezien" sends what was not taken.
  peer.answer(kMarkSeen, std::int64_t{1000});
  changes.markSeen();
  ASSERT_TRUE(waitUntil([&] { return seen.count() == 1; }));
  EXPECT_FALSE(changes.shown());
  EXPECT_FALSE(changes.marking());

  const auto calls = sentIds();
  // Two calls from the first "Gezien", of which the second failed, and two from the next one,
  // which had 1500 ids left: 1000 and 500.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].size(), 1000u);
  EXPECT_EQ(calls[1].size(), 1000u);
  EXPECT_EQ(calls[2], calls[1]) << "the failed slice is sent again";
  EXPECT_EQ(calls[3].size(), 500u);
  std::set<std::int64_t> all;
  // Call 1 is left out because it failed and call 2 repeats its ids. The other three hold 1000 +
  // 1000 + 500 ids; 2500 distinct ones from 1 to 2500 means that none was skipped or taken twice.
  for (std::size_t i : {0u, 2u, 3u}) all.insert(calls[i].begin(), calls[i].end());
  EXPECT_EQ(all.size(), 2500u);
  EXPECT_EQ(*all.begin(), 1);
  EXPECT_EQ(*all.rbegin(), 2500);
}

}  // namespace
}  // namespace dzr::app
