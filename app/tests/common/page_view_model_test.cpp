// A page's load cycle through its faces: a visible load shows the spinner and then the content or
// the error, a silent one changes the face never, and a load of several calls changes the page's
// lists together once all of them are in, or not at all.
#include <memory>
#include <optional>
#include <vector>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/page_view_model.hpp"
#include "common/record_list_model.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::app {
namespace {

using Face = PageViewModel::Face;
using test::waitUntil;

// Loads small pages through PageViewModel's runLoad against a ServerPeer and watches their face,
// error text and lists. commitWith ties a call to the step that stores its answer, and commitAll
// joins several of them into one load. One page makes its calls side by side, the other needs the
// first answer to make the second call. Tests set, fail or hold answers per path before a load and
// wait for the number of calls or for a face; the count includes the first load, which is why many
// of them wait for 2.
const QByteArray kLocations = "/location/list";
const QByteArray kOrganizations = "/organization/list";

template <class T>
QVariant nameOf(const T& record) {
  return QString::fromStdString(record.name);
}

/// A page with two lists that it loads side by side, and the faces it showed in order.
class DirectoryPage : public PageViewModel {
 public:
  DirectoryPage() : PageViewModel(QStringLiteral("Instellingen")) {
    connect(this, &PageViewModel::faceChanged, this, [this] {
      faces.push_back(face());
      // Copies the names at the moment the face turns to Content, which shows whether the lists
      // were filled before the change was announced. Reading them after the wait could not tell
      // the order.
      if (face() == Face::Content) namesAtContent = {names(locations), names(organizations)};
    });
  }

  void reload() override { load(false); }
  void load(bool silent) {
    client::Client& client = AppGlobals::current().client();
    // Neither lambda runs when only its own call is answered; commitAll keeps them until both
    // calls have succeeded.
    runLoad(commitAll({commitWith(client.location.list(),
                                  [this](std::vector<Location> rows) {
                                    locations.reset(std::move(rows));
                                  }),
                       commitWith(client.organization.list(),
                                  [this](std::vector<Organization> rows) {
                                    organizations.reset(std::move(rows));
                                  })}),
            silent);
  }

  // Reads through rowCount, data and the role, the way a view does, so it sees what the screen
  // would show.
  static QStringList names(const RecordListModelBase& list) {
    QStringList out;
    for (int row = 0; row < list.rowCount(); ++row)
      out << list.data(list.index(row), list.role("name")).toString();
    return out;
  }

  RecordListModel<Location> locations{{{"name", nameOf<Location>}}};
  RecordListModel<Organization> organizations{{{"name", nameOf<Organization>}}};
  std::vector<Face> faces;
  std::pair<QStringList, QStringList> namesAtContent;
};

class PageLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    peer.locations({{1, QStringLiteral("Zeist")}});
    organizations({"Gemeente"});
    globals.setClient(std::make_unique<client::Client>(peer.url()));
  }

  // Replaces the whole answer, with ids counted from 1, so a test can call it again to give a
  // later load other rows.
  void organizations(const std::vector<std::string>& names) {
    std::vector<Organization> list;
    std::int64_t id = 1;
    for (const std::string& name : names) list.push_back({.id = id++, .name = name});
    peer.answer(kOrganizations, list);
  }

  /// A page after its first visible load.
  std::unique_ptr<DirectoryPage> loaded() {
    auto page = std::make_unique<DirectoryPage>();
    page->reload();
    EXPECT_TRUE(waitUntil([&] { return !page->loading(); }));
    // Drops the faces of the first load, so that a test sees only what its own steps caused.
    page->faces.clear();
    return page;
  }

  test::ServerPeer peer;
  AppGlobals globals;
};

TEST_F(PageLoad, VisibleLoadShowsTheSpinnerThenTheContent) {
  DirectoryPage page;
  page.reload();
  // Checked before any waiting: reload must set the face itself, not leave it to the first answer.
  EXPECT_EQ(page.face(), Face::Loading);
  ASSERT_TRUE(waitUntil([&] { return page.face() == Face::Content; }));
  // The whole sequence is compared, so a repeated or extra face would fail as well.
  EXPECT_EQ(page.faces, (std::vector<Face>{Face::Loading, Face::Content}));
  EXPECT_EQ(page.namesAtContent.first, QStringList{"Zeist"});
  EXPECT_EQ(page.namesAtContent.second, QStringList{"Gemeente"});
}

TEST_F(PageLoad, VisibleFailureShowsTheErrorFaceAndKeepsTheOldData) {
  const auto page = loaded();
  peer.locations({{1, QStringLiteral("Zeist")}, {2, QStringLiteral("Ede")}});
  // Unlike fail with a bare status, refuse sends a message, which must come after the page's own
  // name in the error text.
  peer.refuse(kOrganizations, "Geen toegang");
  page->reload();
  ASSERT_TRUE(waitUntil([&] { return page->face() == Face::Error; }));
  EXPECT_EQ(page->faces, (std::vector<Face>{Face::Loading, Face::Error}));
  EXPECT_EQ(page->errorText(), QStringLiteral("Kan Instellingen niet laden:\nGeen toegang"));
  // The call that did succeed is not stored on its own.
  EXPECT_EQ(DirectoryPage::names(page->locations), QStringList{"Zeist"});
  EXPECT_EQ(DirectoryPage::names(page->organizations), QStringList{"Gemeente"});

  organizations({"Gemeente", "Kerk"});
  page->reload();  // "Opnieuw proberen"
  ASSERT_TRUE(waitUntil([&] { return page->face() == Face::Content; }));
  // A load that succeeds also clears the text of the earlier error.
  EXPECT_EQ(page->errorText(), QString());
  EXPECT_EQ(page->namesAtContent.first, (QStringList{"Zeist", "Ede"}));
  EXPECT_EQ(page->namesAtContent.second, (QStringList{"Gemeente", "Kerk"}));
}

TEST_F(PageLoad, SilentLoadsNeverChangeTheFace) {
  const auto page = loaded();
  peer.fail(kLocations, 500);
  page->load(true);
  ASSERT_TRUE(
      waitUntil([&] { return peer.calls(kOrganizations) == 2 && peer.calls(kLocations) == 2; }));
  // The calls above are counted when the request arrives, not when its answer has been handled, so
  // the page gets another 100 ms in which it could wrongly change.
  waitUntil([] { return false; }, 100);
  EXPECT_EQ(page->face(), Face::Content);
  EXPECT_EQ(page->errorText(), QString());
  // Only the location call failed here, and the page keeps what it had, without an error face to
  // tell the user.
  EXPECT_EQ(DirectoryPage::names(page->locations), QStringList{"Zeist"});

  peer.locations({{2, QStringLiteral("Ede")}});
  page->load(true);
  ASSERT_TRUE(
      waitUntil([&] { return DirectoryPage::names(page->locations) == QStringList{"Ede"}; }));
  // Covers both silent loads, the failed one and the one that brought new rows.
  EXPECT_TRUE(page->faces.empty());
}

TEST_F(PageLoad, SeveralCallsCommitTogetherOnceAllAreIn) {
  const auto page = loaded();
  peer.locations({{2, QStringLiteral("Ede")}});
  organizations({"Kerk"});
  peer.hold(kOrganizations);
  // The spies start after the first load, so they count only resets made by the reload below.
  QSignalSpy locationResets(&page->locations, &QAbstractItemModel::modelReset);
  QSignalSpy organizationResets(&page->organizations, &QAbstractItemModel::modelReset);
  page->reload();
  ASSERT_TRUE(
      waitUntil([&] { return peer.calls(kLocations) == 2 && peer.calls(kOrganizations) == 2; }));
  waitUntil([] { return false; }, 200);  // the location list is in by now
  EXPECT_EQ(page->face(), Face::Loading);
  EXPECT_EQ(DirectoryPage::names(page->locations), QStringList{"Zeist"});
  // A count of zero shows more than the unchanged names: the list was not even reset to the same
  // rows.
  EXPECT_EQ(locationResets.size(), 0);

  peer.release(kOrganizations);
  ASSERT_TRUE(waitUntil([&] { return page->face() == Face::Content; }));
  // One reset per list, so a view rebuilds once per load.
  EXPECT_EQ(locationResets.size(), 1);
  EXPECT_EQ(organizationResets.size(), 1);
  EXPECT_EQ(page->namesAtContent.first, QStringList{"Ede"});
  EXPECT_EQ(page->namesAtContent.second, QStringList{"Kerk"});
}

/// A page whose second call needs the answer of the first: the checklist of the first location.
class ChecklistPage : public DirectoryPage {
 public:
  void reload() override {
    client::Client& client = AppGlobals::current().client();
    // then returns a future that holds another future; unwrap flattens the two, so runLoad waits
    // for the checklist answer too, and a failure of either call fails the load. The client is
    // held by reference and must not be replaced while the load runs.
    runLoad(client.location.list()
                .then([this, &client](std::vector<Location> rows) {
                  // Needs at least one location, and that one with an id; the tests see to both.
                  const std::int64_t first = *rows.front().id;
                  return commitWith(client.location.requireSetupChecklistForCurrentUser(first),
                                    [this, rows = std::move(rows)](bool required) mutable {
                                      locations.reset(std::move(rows));
                                      checklistRequired = required;
                                    });
                })
                .unwrap(),
            false);
  }

  // Empty until a load has been committed, which keeps "not loaded yet" apart from an answer of
  // false.
  std::optional<bool> checklistRequired;
};

TEST_F(PageLoad, ACallThatNeedsAnotherCommitsOnceBothAreIn) {
  const QByteArray checklist = "/location/requireSetupChecklistForCurrentUser";
  peer.answer(checklist, true);
  ChecklistPage page;
  page.reload();
  ASSERT_TRUE(waitUntil([&] { return page.face() == Face::Content; }));
  EXPECT_EQ(page.checklistRequired, true);
  // The id in the last request comes from the first answer, so the two calls really ran one after
  // the other.
  ASSERT_EQ(peer.requests().back().body, R"({"locationId":1})");

  peer.locations({{2, QStringLiteral("Ede")}});
  peer.answer(checklist, false);
  peer.hold(checklist);
  page.reload();
  ASSERT_TRUE(waitUntil([&] { return peer.calls(checklist) == 2; }));
  // The new location must have arrived, because the second call is made from it, yet the list
  // still shows the old one.
  EXPECT_EQ(DirectoryPage::names(page.locations), QStringList{"Zeist"});
  EXPECT_EQ(page.face(), Face::Loading);
  peer.release(checklist);
  ASSERT_TRUE(waitUntil([&] { return page.face() == Face::Content; }));
  EXPECT_EQ(page.namesAtContent.first, QStringList{"Ede"});
  EXPECT_EQ(page.checklistRequired, false);

  // The second call fails: the first one's answer is not stored either.
  peer.locations({{3, QStringLiteral("Baarn")}});
  peer.fail(checklist, 500);
  page.reload();
  ASSERT_TRUE(waitUntil([&] { return page.face() == Face::Error; }));
  // Baarn was received but is dropped with the failed load; the list and the flag stay as the last
  // good load left them.
  EXPECT_EQ(DirectoryPage::names(page.locations), QStringList{"Ede"});
  EXPECT_EQ(page.checklistRequired, false);
}

TEST_F(PageLoad, APageClosedDuringItsLoadIsLeftAlone) {
  auto page = std::make_unique<DirectoryPage>();
  peer.hold(kOrganizations);
  page->reload();
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kOrganizations) == 1; }));
  // The page goes while its call is still held, with commits waiting that point to it. There is no
  // expectation after this: a commit that still ran would show as a crash or as a memory checker's
  // report.
  page.reset();
  peer.release(kOrganizations);
  waitUntil([] { return false; }, 100);  // a late commit would touch freed lists
}

}  // namespace
}  // namespace dzr::app
