// The dashboard's view-model against a server stand-in: which failures leave the dashboard
// standing and which fail it, no all-clear while a source could not be asked, the key line
// turning up on its minute without a call, and the quick links opening only web and mail
// addresses.
#include <memory>

#include <QDesktopServices>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "dashboard/dashboard_page_model.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::dashboard {
namespace {

using app::PageViewModel;
using app::test::ServerPeer;
using app::test::waitUntil;

// Runs the dashboard's view-model through a real client against ServerPeer, which gives prepared
// answers per path. The fixture sets a working answer for each of the five sources, a test
// replaces the ones it is about, and loaded then starts a model at 15:00 and waits for its first
// load to end. Replacements therefore have to come before loaded, unless the test is about a later
// reload. The model's clock is set by hand, so lines that depend on the time do not vary with the
// hour of the run.
const QByteArray kBookings = "/booking/forLocationAndDay";
const QByteArray kBoxes = "/boxAgenda/forLocation";
const QByteArray kOpenPoints = "/dailyReport/openItemsFromPreviousReport";
const QByteArray kQuickLinks = "/quickLink/forCurrentUser";
const QByteArray kLostFound = "/lostFound/forLocation";

const QString kNothingOpen = QStringLiteral("Geen openstaande actiepunten.");

// The day is fixed, so the date in the requests can be checked literally.
DateTime at(unsigned hour, unsigned minute) {
  return makeDateTime(2025, 3, 14, hour, minute, 0);
}

/// Zaal 3, started at 14:45, its key not handed out.
BookingOverview keyNotIssued() {
  // At the fixture's 15:00 this booking is exactly 15 minutes past its start, which is not yet
  // late. It counts in the figures but gives no key line until the clock moves on.
  BookingOverview overview;
  overview.booking = {.id = 7,
                      .mNumber = "M-7",
                      .zaal = "Zaal 3",
                      .startTime = at(14, 45),
                      .monitorText = "Jansen BV",
                      .attendeeCount = 12};
  overview.receptionStatus = {.bookingId = 7, .keyStatus = KeyStatus::notIssued};
  return overview;
}

LostFoundItem umbrella() {
  return {.id = 3, .locationId = 1, .itemDescription = "Paraplu"};
}

// Keeps the order of the points, so a comparison also checks their sequence.
std::vector<QString> texts(const DashboardPageModel& model) {
  std::vector<QString> out;
  for (const auto& point : model.actionPoints()) out.push_back(point.text);
  return out;
}

class DashboardPageModelTest : public ::testing::Test {
 protected:
  // The umbrella is the one open matter in this set-up. Tests that need the all-clear, or need to
  // prove it absent, must first empty or refuse lost and found.
  void SetUp() override {
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.answer(kBookings, std::vector<BookingOverview>{keyNotIssued()});
    peer.answer(kBoxes, std::vector<BoxAgendaEntryOverview>{});
    peer.answer(kOpenPoints, std::int64_t{0});
    peer.answer(kQuickLinks, std::vector<QuickLink>{});
    peer.answer(kLostFound, std::vector<LostFoundItem>{umbrella()});
    globals.setClient(std::make_unique<client::Client>(peer.url()));
  }

  /// A model at 15:00 whose first load has ended (stored or failed).
  std::unique_ptr<DashboardPageModel> loaded() {
    auto model = std::make_unique<DashboardPageModel>();
    // The clock is set before start because the first load takes its day from it.
    model->clock().setNow(at(15, 0));
    model->start();
    // EXPECT and not ASSERT: a fatal assertion can only be used in a function returning void. On a
    // timeout the failure is recorded and the model is still returned.
    EXPECT_TRUE(waitUntil([&] { return !model->loading(); }));
    return model;
  }

  // Declared before globals and so destroyed after them: the client held there goes while its
  // server still exists.
  ServerPeer peer;
  app::AppGlobals globals;
};

TEST_F(DashboardPageModelTest, ShowsFiguresActionPointsAndQuickLinksByGroup) {
  peer.answer(kOpenPoints, std::int64_t{2});
  peer.answer(kQuickLinks,
              std::vector<QuickLink>{
                  {.id = 1, .label = "Rooster", .url = "https://a.example", .groupLabel = "Intern"},
                  {.id = 2, .label = "Weer", .url = "https://b.example"},
                  {.id = 3,
                   .label = "Mail",
                   .url = "mailto:receptie@example.com",
                   .groupLabel = "Intern"}});
  const auto model = loaded();
  ASSERT_EQ(model->face(), PageViewModel::Face::Content);
  ASSERT_TRUE(model->keyFigures());
  EXPECT_EQ(model->bookingCount(), 1);
  EXPECT_EQ(model->guestCount(), 12);
  EXPECT_TRUE(model->showsDinner());
  // The booking's key is not handed out, yet it has no line here: 14:45 to 15:00 is not more than
  // 15 minutes.
  EXPECT_EQ(texts(*model),
            (std::vector<QString>{"Paraplu — openstaand voorwerp",
                                  "2 openstaande punten van het vorige dagverslag"}));
  EXPECT_EQ(model->actionPoints()[0].page, kVoorwerpenIndex);
  EXPECT_EQ(model->actionPoints()[1].page, kDagverslagIndex);

  // Groups follow their first appearance: Intern collects links 1 and 3 although link 2 stands
  // between them, and the link without a group gets an empty label.
  const QVariantList groups = model->quickLinkGroupsValue();
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].toMap().value("label"), "Intern");
  EXPECT_EQ(groups[0].toMap().value("links").toList().size(), 2);
  EXPECT_EQ(groups[1].toMap().value("label"), "");
  // The day asked for is the clock's.
  for (const auto& request : peer.requests()) {
    // Only these two paths are checked for a day; the other requests pass unexamined.
    if (request.path == kBookings || request.path == kOpenPoints) {
      EXPECT_TRUE(request.body.contains("2025-03-14T00:00:00")) << request.body.toStdString();
    }
  }
}

TEST_F(DashboardPageModelTest, RefusedLostAndFoundLeavesTheDashboardWithoutThoseLines) {
  // A refusal of rights counts as an empty source, so the umbrella's line goes and the all-clear
  // may appear. Compare UnavailableSource, where a 503 on the same path forbids it.
  peer.fail(kLostFound, 403);
  const auto model = loaded();
  EXPECT_EQ(model->face(), PageViewModel::Face::Content);
  EXPECT_EQ(texts(*model), std::vector<QString>{kNothingOpen});
  EXPECT_EQ(model->bookingCount(), 1);
}

// A busy server or a failed connection says nothing about what is open: never the all-clear.
struct UnavailableCase {
  // Becomes the last part of the test's name, so it must be unique and hold no spaces or
  // punctuation.
  const char* name;
  QByteArray path;
  ServerPeer::Answer answer;
  QString line;
  // False just for the bookings cases, since the figures are counted from the bookings.
  bool figuresKnown;
};

class UnavailableSource : public DashboardPageModelTest,
                          public ::testing::WithParamInterface<UnavailableCase> {};

TEST_P(UnavailableSource, ShowsItsOwnLineAndNoAllClear) {
  const UnavailableCase& c = GetParam();
  // Without this the umbrella alone would keep the all-clear away and the test would prove
  // nothing. It has to come before route, because one case routes this same path.
  peer.answer(kLostFound, std::vector<LostFoundItem>{});
  peer.route(c.path, c.answer);
  const auto model = loaded();
  EXPECT_EQ(model->face(), PageViewModel::Face::Content);
  const auto lines = texts(*model);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kNothingOpen), 0);
  // Exactly once: a failed source gives one line, not one for each rule that wanted its data.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1);
  EXPECT_EQ(model->figuresKnown(), c.figuresKnown);
}

// A 503 with a message and a bare 500 must lead to the same line for the bookings, so neither the
// body nor the exact status changes the outcome.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnavailableSource,
    ::testing::Values(
        UnavailableCase{"BusyBookings", kBookings,
                        app::test::refusal("De server is even te druk.", 503),
                        "Kan de boekingen van vandaag nu niet ophalen", false},
        UnavailableCase{"BrokenBookings",
                        kBookings,
                        {500, {}},
                        "Kan de boekingen van vandaag nu niet ophalen",
                        false},
        UnavailableCase{"BusyBoxes", kBoxes, {503, {}}, "Kan de dozenagenda nu niet ophalen", true},
        UnavailableCase{
            "BusyLostAndFound", kLostFound, {503, {}}, "Kan de voorwerpen nu niet ophalen", true}),
    [](const auto& info) { return std::string(info.param.name); });

// For these two sources the 403 that lost and found survives brings down the whole dashboard.
class FailingSource : public DashboardPageModelTest,
                      public ::testing::WithParamInterface<QByteArray> {};

TEST_P(FailingSource, FailsTheLoad) {
  peer.fail(GetParam(), 403);  // not even a refusal passes for these
  const auto model = loaded();
  EXPECT_EQ(model->face(), PageViewModel::Face::Error);
  // Only the opening is compared; what follows the line break depends on the failure.
  EXPECT_TRUE(model->errorText().startsWith(QStringLiteral("Kan het dashboard niet laden:\n")));
}

INSTANTIATE_TEST_SUITE_P(Cases, FailingSource, ::testing::Values(kQuickLinks, kOpenPoints),
                         [](const auto& info) {
                           // The paths contain slashes, which a test name may not hold, so each is
                           // mapped to a plain word.
                           return info.param == kQuickLinks ? std::string("QuickLinks")
                                                            : std::string("OpenPoints");
                         });

TEST_F(DashboardPageModelTest, KeyLineTurnsUpOnItsMinuteWithoutACall) {
  peer.answer(kLostFound, std::vector<LostFoundItem>{});
  const auto model = loaded();
  EXPECT_EQ(texts(*model), std::vector<QString>{kNothingOpen});  // 15 minutes after the start
  // Taken after the first load has ended, so the comparison below sees only requests made because
  // of the clock.
  const auto calls = peer.requests().size();

  // 16 minutes after 14:45, so past the limit of 15; the line must come from the bookings already
  // held.
  model->clock().advanceTo(at(15, 1));
  EXPECT_EQ(texts(*model), std::vector<QString>{QStringLiteral(
                               "Zaal 3 · Jansen BV — sleutel nog niet uitgegeven (M-7)")});
  EXPECT_EQ(model->actionPoints()[0].page, kReceptieIndex);
  // The condition is never true, so this waits the full 100 ms and gives a request set off by the
  // clock time to arrive before the count.
  app::test::waitUntil([] { return false; }, 100);
  EXPECT_EQ(peer.requests().size(), calls);
}

TEST_F(DashboardPageModelTest, ChangeEventReloadsSilently) {
  const auto model = loaded();
  // A change pushed before the model is watching would reach nobody, and the test would then wait
  // in vain.
  ASSERT_TRUE(waitUntil([&] { return !peer.watchedLocations().empty(); }));
  bool showedLoading = false;
  // Connected after the first load, so that load is not counted. The flag stays set once loading
  // was seen, even if it was brief.
  QObject::connect(model.get(), &PageViewModel::loadingChanged,
                   [&] { showedLoading = showedLoading || model->loading(); });
  // The new answer must be in place before the push, or the reload could still fetch the umbrella.
  peer.answer(kLostFound, std::vector<LostFoundItem>{});
  peer.pushChange(1);
  ASSERT_TRUE(waitUntil([&] { return texts(*model) == std::vector<QString>{kNothingOpen}; }));
  EXPECT_FALSE(showedLoading);
}

/// Records what the desktop would have opened.
class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  // The handlers cover the schemes to be refused as well, so a file or script address that slipped
  // through would be recorded here and not opened by the desktop.
  OpenedUrls() {
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript"}) {
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
  }
  // URL handlers are registered for the whole process, so they are removed before the object they
  // point to is gone.
  ~OpenedUrls() override {
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript"}) {
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
  }
  QList<QUrl> opened;

 public Q_SLOTS:
  // Qt calls this by the name given to setUrlHandler, so it must remain a slot called open.
  void open(const QUrl& url) { opened.append(url); }
};

TEST_F(DashboardPageModelTest, QuickLinkOpensOnlyWebAndMailAddresses) {
  const auto model = loaded();
  OpenedUrls desktop;
  EXPECT_TRUE(model->openQuickLink(QStringLiteral("https://intranet.example/rooster")));
  EXPECT_TRUE(model->openQuickLink(QStringLiteral("mailto:receptie@example.com")));
  EXPECT_FALSE(model->openQuickLink(QStringLiteral("file:///etc/passwd")));
  EXPECT_FALSE(model->openQuickLink(QStringLiteral("javascript:alert(1)")));
  EXPECT_FALSE(model->openQuickLink(QStringLiteral("niet een adres")));
  // Checks the desktop's side as well as the return values: two addresses, in order, and nothing
  // for the refused ones.
  EXPECT_EQ(desktop.opened, (QList<QUrl>{QUrl("https://intranet.example/rooster"),
                                         QUrl("mailto:receptie@example.com")}));
}

}  // namespace
}  // namespace dzr::dashboard

#include "dashboard_page_model_test.moc"
