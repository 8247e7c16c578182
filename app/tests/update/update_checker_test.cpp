// The update against the local release service (nginx with a test signing authority): what the
// feed offers, and that only an installer signed by the trusted authority for the configured
// publisher ever starts, with the silent switches, after which the client ends. Everything else
// fails, starts nothing and leaves no download behind.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include "auth_test_support.hpp"
#include "common/friendly_error.hpp"
#include "qml_test.hpp"
#include "release_service.hpp"
#include "update/update_checker.hpp"

namespace dzr::update {
namespace {

using app::test::waitUntil;
using test::LocalReleaseService;
using test::TestAuthority;

// Also given to a second TestAuthority below, whose signatures then carry this name without coming
// from authority_.
const QString kPublisher = QStringLiteral("dazuRurare (development)");

/// The outcome of one downloadAndInstall.
struct Attempt {
  // Fractions in the order they were reported, where 1.0 is the whole download.
  std::vector<double> progress;
  bool starting = false;
  // Set whenever the future finished, with or without an exception. A successful start is seen
  // through clientEnded_ while the future is still open.
  bool failed = false;
  QString failure;
};

// Each test gets a fresh release service, signing authority and installer. The tests read the
// outcome from three traces: the installer's log file, the count of client endings, and the
// download folders left in tmp_.
class UpdateCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service_.error().isEmpty()) << service_.error().toStdString();
    ASSERT_TRUE(authority_.error().isEmpty()) << authority_.error().toStdString();
    // Downloads go into a folder of this test, so that what stays behind can be seen.
    oldTmp_ = qgetenv("TMPDIR");
    // tmp_ and work_ were made with the fixture, before this line, so work_ does not itself land
    // in the folder that downloadsLeft() lists.
    qputenv("TMPDIR", tmp_.path().toLocal8Bit());
    log_ = work_.filePath(QStringLiteral("installer.log"));
    installer_ = test::writeTestInstaller(work_.path(), log_);
  }
  void TearDown() override {
    // The variable belongs to the whole process, and tmp_ is deleted with the fixture, so later
    // tests would otherwise be pointed at a folder that is gone. qgetenv gives an empty value for
    // an unset variable too, hence the unset.
    if (oldTmp_.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", oldTmp_);
  }

  UpdateSettings settings(const QString& running = QStringLiteral("1.0.0")) {
    // Ending the client only raises a counter here, so the test process lives on and can look at
    // what happened.
    return test::updateSettingsFor(service_, authority_, running, [this] { ++clientEnded_; });
  }

  std::optional<LumoraRelease> check(UpdateChecker& checker) {
    QFuture<std::optional<LumoraRelease>> future = checker.checkForUpdate();
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }, 20000));
    // result() rethrows a stored exception, so tests that expect no release also prove that a
    // broken feed does not make the check itself fail.
    return future.result();
  }

  /// Installs release and waits until it failed, or the client ended.
  Attempt install(UpdateChecker& checker, const LumoraRelease& release) {
    Attempt attempt;
    QFuture<void> future = checker.downloadAndInstall(
        release, [&](double fraction) { attempt.progress.push_back(fraction); },
        [&] { attempt.starting = true; });
    // A failure finishes the future, a success ends the client; whichever comes first stops the
    // wait.
    EXPECT_TRUE(waitUntil([&] { return future.isFinished() || clientEnded_ > 0; }, 20000));
    if (future.isFinished()) {
      attempt.failed = true;
      try {
        // The future is already finished, so this does not block; it is called because it rethrows
        // the stored failure.
        future.waitForFinished();
      } catch (const std::exception& failure) {
        attempt.failure = QString::fromUtf8(failure.what());
      }
    }
    return attempt;
  }

  /// What the test installer was started with; empty while it has not run.
  QStringList installerArguments(int waitMs = 10000) {
    // The installer is a process of its own, so its log can appear after the client has ended. A
    // timeout is no error here: the missing file then gives an empty list, which is what the
    // failure cases expect.
    waitUntil([&] { return QFile::exists(log_); }, waitMs);
    QFile file(log_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

  QStringList downloadsLeft() const {
    // Matched by prefix, so other entries in the temporary folder do not count.
    return QDir(tmp_.path()).entryList({QStringLiteral("dazururare-update-*")}, QDir::Dirs);
  }

  LocalReleaseService service_;
  TestAuthority authority_;
  QTemporaryDir tmp_;
  QTemporaryDir work_;
  QByteArray oldTmp_;
  QString log_;
  QString installer_;
  // Both the signal that an installation succeeded and the proof that the client ended once.
  int clientEnded_ = 0;
};

TEST_F(UpdateCheckerTest, OffersANewerVersionOnly) {
  ASSERT_TRUE(service_.publish(authority_, "1.10.0", installer_, "  Sneller inchecken\n"))
      << service_.error().toStdString();
  // Parts must compare as numbers: 10 is above 9, so 1.10.0 is newer than 1.9.7, although as text
  // it would sort before it.
  UpdateChecker older(settings(QStringLiteral("1.9.7")));
  const std::optional<LumoraRelease> release = check(older);
  ASSERT_TRUE(release);
  EXPECT_EQ(release->version, "1.10.0");
  // The checker hands the notes on with their white space; trimming them is left to the dialog.
  EXPECT_EQ(release->notes, "  Sneller inchecken\n");
  EXPECT_EQ(release->apk, service_.fileUrl("dazuRurare-Setup-1.10.0.exe").toString());

  // The same version, the same with a fourth part, and a higher one: none is below 1.10.0, so none
  // gets an offer.
  for (const char* running : {"1.10.0", "1.10.0.5", "2.0.0"}) {
    SCOPED_TRACE(running);
    UpdateChecker current(settings(QString::fromLatin1(running)));
    EXPECT_FALSE(check(current));
  }
}

TEST_F(UpdateCheckerTest, AFeedThatAnnouncesNothingValidOffersNothing) {
  // Where a version is given it starts with 9.0.0, far above the running 1.0.0, so it is the shape
  // of the feed that is refused and not its age.
  const struct {
    const char* name;
    QByteArray feed;
  } feeds[] = {
      {"not JSON", "<html>oops</html>"},
      {"without apk", R"({"version":"9.0.0"})"},
      {"version not digits and dots", R"({"version":"9.0.0;rm","apk":"http://127.0.0.1:1/a.exe"})"},
      {"a list", R"(["9.0.0"])"},
  };
  UpdateChecker checker(settings());
  for (const auto& c : feeds) {
    SCOPED_TRACE(c.name);
    service_.writeFeed(c.feed);
    EXPECT_FALSE(check(checker));
  }

  // No feed published (404), another query (404), nobody listening.
  QFile::remove(QDir(service_.root()).filePath(QStringLiteral("feed-windows.json")));
  EXPECT_FALSE(check(checker));
  UpdateSettings otherQuery = settings();
  otherQuery.feedUrl = service_.fileUrl(QStringLiteral("release?project=dazururare&os=linux"));
  // This feed is valid and newer, so only the different query can keep it from being offered.
  service_.writeFeed(R"({"version":"9.0.0","apk":"http://127.0.0.1:1/a.exe"})");
  UpdateChecker wrongOs(otherQuery);
  EXPECT_FALSE(check(wrongOs));
  UpdateSettings unreachable = settings();
  // Here the connection itself fails, unlike the 404 cases above, where the service does answer.
  unreachable.feedUrl =
      releaseFeedUrl(QStringLiteral("http://127.0.0.1:%1/").arg(auth::test::freePort()));
  UpdateChecker nobody(unreachable);
  EXPECT_FALSE(check(nobody));
}

TEST_F(UpdateCheckerTest, ASignedInstallerStartsSilentlyAndTheClientEnds) {
  ASSERT_TRUE(service_.publish(authority_, "1.2.0", installer_)) << service_.error().toStdString();
  UpdateChecker checker(settings());
  const std::optional<LumoraRelease> release = check(checker);
  ASSERT_TRUE(release);

  const Attempt attempt = install(checker, *release);
  EXPECT_FALSE(attempt.failed) << attempt.failure.toStdString();
  EXPECT_EQ(clientEnded_, 1);
  EXPECT_TRUE(attempt.starting);
  // Compared as a whole list, so an extra, missing or reordered switch fails too.
  EXPECT_EQ(installerArguments(), (QStringList{"/SILENT", "/SUPPRESSMSGBOXES", "/NORESTART"}));
  // The length is announced: progress after each piece, up to the whole.
  ASSERT_FALSE(attempt.progress.empty());
  EXPECT_DOUBLE_EQ(attempt.progress.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(attempt.progress.begin(), attempt.progress.end()));
  // The installer runs from its download folder, which therefore stays.
  const QStringList left = downloadsLeft();
  ASSERT_EQ(left.size(), 1);
  EXPECT_TRUE(QFile::exists(
      QDir(tmp_.path()).filePath(left.front() + QStringLiteral("/dazuRurare-Setup-1.2.0.exe"))));
}

TEST_F(UpdateCheckerTest, NothingStartsWithoutAValidSignatureOfThePublisher) {
  TestAuthority otherPublisher(QStringLiteral("Iemand Anders B.V."));
  TestAuthority otherAuthority(kPublisher);
  ASSERT_TRUE(otherPublisher.error().isEmpty() && otherAuthority.error().isEmpty());
  const QString exe = QStringLiteral("dazuRurare-Setup-1.2.0.exe");
  // Built by hand rather than taken from the feed, so that every case asks for the same address,
  // including the one whose installer is gone.
  const LumoraRelease release{"1.2.0", "", service_.fileUrl(exe).toString()};
  const QString published = QDir(service_.root()).filePath(exe);

  const struct {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"changed after signing",
       [&] {
         // Appending leaves the signature file as it was, made over the shorter content, so the
         // two no longer match.
         QFile file(published);
         ASSERT_TRUE(file.open(QIODevice::Append));
         file.write("echo sneaky\n");
       }},
      {"signed by another publisher of the trusted authority",
       [&] { ASSERT_TRUE(otherPublisher.sign(published)); }},
      {"signed for the publisher by another authority",
       [&] { ASSERT_TRUE(otherAuthority.sign(published)); }},
      {"no signature", [&] { QFile::remove(published + ".p7s"); }},
      {"a signature that is no signature",
       [&] {
         // WriteOnly empties the file first, so nothing of the real signature remains.
         QFile file(published + ".p7s");
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("not a signature");
       }},
      {"no installer (404)", [&] { QFile::remove(published); }},
  };
  // One checker serves all cases, so a failed installation must also leave it fit for the next.
  UpdateChecker checker(settings());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Publishing again puts back the installer and signature that the previous case changed or
    // removed.
    ASSERT_TRUE(service_.publish(authority_, "1.2.0", installer_))
        << service_.error().toStdString();
    c.arrange();
    const Attempt attempt = install(checker, release);
    EXPECT_TRUE(attempt.failed);
    EXPECT_FALSE(attempt.starting);
    EXPECT_EQ(clientEnded_, 0);
    // Absence can only be shown by waiting, so each case spends the full 300 ms; the default of 10
    // seconds would add up.
    EXPECT_TRUE(installerArguments(300).isEmpty());
    EXPECT_TRUE(downloadsLeft().isEmpty()) << downloadsLeft().join(u' ').toStdString();
  }

  // Without a trust anchor nothing can be trusted.
  ASSERT_TRUE(service_.publish(authority_, "1.2.0", installer_));
  // The release was just signed properly, so the empty anchor is the only reason left to fail.
  UpdateSettings noAnchor = settings();
  noAnchor.trustAnchorsPem.clear();
  UpdateChecker untrusting(noAnchor);
  const Attempt attempt = install(untrusting, release);
  EXPECT_TRUE(attempt.failed);
  EXPECT_TRUE(installerArguments(300).isEmpty());
}

/// Serves the release folder's files without announcing their length: the body ends when the
/// connection closes.
class UnmeasuredFileServer : public QTcpServer {
 public:
  explicit UnmeasuredFileServer(QString root) : root_(std::move(root)) {
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, [this] {
      // One signal can stand for several waiting connections, so the queue is emptied each time.
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          const QByteArray request = socket->readAll();
          // The second word of the request line without its slash: "GET /a.exe HTTP/1.1" gives
          // "a.exe". A line without a second word gives an empty name, which cannot be opened and
          // ends in the 404.
          const QString name = QString::fromLatin1(request.split(' ').value(1)).mid(1);
          QFile file(QDir(root_).filePath(name));
          // Names with a slash are refused, so only files directly in root_ are served; the
          // signature lies next to the installer and is fetched the same way.
          if (name.contains(u'/') || !file.open(QIODevice::ReadOnly)) {
            socket->write(
                "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
          } else {
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            socket->write(file.readAll());
          }
          // Closes only after the written bytes are sent, and this close is what tells the client
          // that the body is complete.
          socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QUrl fileUrl(const QString& name) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(serverPort()).arg(name));
  }

 private:
  QString root_;
};

TEST_F(UpdateCheckerTest, WithoutAnAnnouncedLengthNoProgressIsReported) {
  ASSERT_TRUE(service_.publish(authority_, "1.2.0", installer_));
  UnmeasuredFileServer server(service_.root());
  ASSERT_TRUE(server.isListening());
  UpdateChecker checker(settings());
  const Attempt attempt = install(
      checker,
      {"1.2.0", "", server.fileUrl(QStringLiteral("dazuRurare-Setup-1.2.0.exe")).toString()});
  EXPECT_FALSE(attempt.failed) << attempt.failure.toStdString();
  // Without a total there is no fraction to work out, so the callback must stay silent rather than
  // report a guess.
  EXPECT_TRUE(attempt.progress.empty());
  // The three switches show that the installer still ran.
  EXPECT_EQ(installerArguments().size(), 3);
  EXPECT_EQ(clientEnded_, 1);
}

TEST_F(UpdateCheckerTest, AFailureReadsAsTheGeneralSentence) {
  UpdateChecker checker(settings());
  QFuture<void> future =
      checker.downloadAndInstall({"1.2.0", "", service_.fileUrl("missing.exe").toString()}, {});
  ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }, 20000));
  std::exception_ptr error;
  try {
    future.waitForFinished();
  } catch (...) {
    // Kept as an exception_ptr because friendlyError takes the failure in that form.
    error = std::current_exception();
  }
  ASSERT_TRUE(error);
  // The user gets the general text, without the address or status of the failed download.
  EXPECT_EQ(app::friendlyError(error), app::genericErrorText());
}

}  // namespace
}  // namespace dzr::update
