// What the screens show of the update, against the local release service: the dialog through
// an installation that fails and one that starts, the version section, and the shell's check
// that offers a version once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "app/app_globals.hpp"
#include "qml_test.hpp"
#include "release_service.hpp"
#include "update/update_checker.hpp"
#include "update/update_models.hpp"

namespace dzr::update {
namespace {

using app::test::waitUntil;

// VersionSectionModel and UpdateSchedule are built without arguments, so they work with the
// checker that SetUp puts into globals_; the dialog is handed globals_.updates() directly.
class UpdateModelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service_.error().isEmpty()) << service_.error().toStdString();
    ASSERT_TRUE(authority_.error().isEmpty()) << authority_.error().toStdString();
    installer_ = test::writeTestInstaller(work_.path(), work_.filePath(QStringLiteral("log")));
    globals_.setUpdateChecker(std::make_unique<UpdateChecker>(test::updateSettingsFor(
        service_, authority_, QStringLiteral("1.0.0"), [this] { ++clientEnded_; })));
  }

  // Returns the result because a gtest ASSERT cannot be used in a function with a return value;
  // callers wrap it in their own ASSERT_TRUE.
  bool publish(const QString& version, const QString& notes = {}) {
    const bool done = service_.publish(authority_, version, installer_, notes);
    EXPECT_TRUE(done) << service_.error().toStdString();
    return done;
  }

  test::LocalReleaseService service_;
  test::TestAuthority authority_;
  QTemporaryDir work_;
  QString installer_;
  app::AppGlobals globals_;
  int clientEnded_ = 0;
};

TEST_F(UpdateModelsTest, DialogShowsProgressThenTheFailureAndGivesTheButtonsBack) {
  ASSERT_TRUE(publish("1.2.0", "\n  Nieuwe dozenagenda.  \n"));
  const QString exe = QDir(service_.root()).filePath(QStringLiteral("dazuRurare-Setup-1.2.0.exe"));
  QFile::remove(exe + ".p7s");  // unsigned: it must fail after the download

  UpdateDialogModel dialog(
      {"1.2.0", "\n  Nieuwe dozenagenda.  \n",
       service_.fileUrl(QStringLiteral("dazuRurare-Setup-1.2.0.exe")).toString()},
      globals_.updates());
  EXPECT_EQ(dialog.title(), "Nieuwe versie beschikbaar — 1.2.0");
  // Outer white space is trimmed for display, although the release still carries it.
  EXPECT_EQ(dialog.notes(), "Nieuwe dozenagenda.");
  EXPECT_FALSE(dialog.installing());
  EXPECT_EQ(dialog.installText(), "Nu bijwerken");

  dialog.install();
  EXPECT_TRUE(dialog.installing());
  EXPECT_EQ(dialog.installText(), "Bezig…");
  EXPECT_FALSE(dialog.hasProgress());
  EXPECT_EQ(dialog.caption(), "Downloaden…");
  dialog.install();  // a second press while busy does nothing

  ASSERT_TRUE(waitUntil([&] { return !dialog.installing(); }, 20000));
  // The signature is judged after the download, so the progress has reached the whole by the time
  // the failure shows.
  EXPECT_TRUE(dialog.hasProgress());
  EXPECT_DOUBLE_EQ(dialog.progress(), 1.0);
  EXPECT_TRUE(dialog.errorText().startsWith("Bijwerken mislukt: Er ging iets mis aan onze kant."));
  EXPECT_EQ(dialog.installText(), "Nu bijwerken");
  EXPECT_EQ(clientEnded_, 0);

  // Signed now: a new press installs, and the dialog says the installer starts.
  ASSERT_TRUE(publish("1.2.0"));
  dialog.install();
  // The old error goes as soon as the button is pressed, before the new attempt has any result.
  EXPECT_TRUE(dialog.errorText().isEmpty());
  ASSERT_TRUE(waitUntil([&] { return clientEnded_ == 1; }, 20000));
  // After a successful start the dialog stays busy, so the buttons do not come back while the
  // client is closing.
  EXPECT_TRUE(dialog.installing());
  EXPECT_EQ(dialog.caption(), "De installatie start; dazuRurare sluit zo af.");
}

TEST_F(UpdateModelsTest, AClosedDialogIgnoresWhatTheDownloadReports) {
  ASSERT_TRUE(publish("1.2.0"));
  // With the installer gone the download is bound to fail, so there is a report for the closed
  // dialog to ignore.
  QFile::remove(QDir(service_.root()).filePath(QStringLiteral("dazuRurare-Setup-1.2.0.exe")));
  UpdateDialogModel dialog({"1.2.0", "", service_.fileUrl("dazuRurare-Setup-1.2.0.exe").toString()},
                           globals_.updates());
  QSignalSpy changes(&dialog, &UpdateDialogModel::stateChanged);
  dialog.install();
  dialog.markClosed();
  // Counted after install() and markClosed(), so changes they make themselves are not mistaken for
  // a late report.
  const int before = changes.count();
  ASSERT_FALSE(waitUntil([&] { return changes.count() > before; }, 1500));
  // The failure is dropped entirely: the dialog keeps the state it had when it was closed.
  EXPECT_TRUE(dialog.installing());
  EXPECT_TRUE(dialog.errorText().isEmpty());
}

TEST_F(UpdateModelsTest, VersionSectionChecksThenSaysWhatItFound) {
  // Construction already starts the first check, so the texts below are those of a check under
  // way.
  VersionSectionModel latest;
  EXPECT_TRUE(latest.checking());
  EXPECT_EQ(latest.versionText(), "Versie…");
  EXPECT_EQ(latest.statusText(), "Controleren op updates…");
  // Nothing is published yet, and a missing feed reads the same as having the latest version.
  ASSERT_TRUE(waitUntil([&] { return !latest.checking(); }, 20000));
  EXPECT_EQ(latest.versionText(), "Versie 1.0.0");
  EXPECT_EQ(latest.statusText(), "Je gebruikt de laatste versie.");
  EXPECT_FALSE(latest.hasRelease());
  EXPECT_EQ(latest.updateDialog(), nullptr);

  ASSERT_TRUE(publish("1.1.0"));
  QSignalSpy changed(&latest, &VersionSectionModel::changed);
  latest.reload();
  EXPECT_FALSE(latest.checking());  // the old texts stay until the answer
  EXPECT_EQ(latest.statusText(), "Je gebruikt de laatste versie.");
  ASSERT_TRUE(changed.wait(20000));
  EXPECT_EQ(latest.statusText(), "Update beschikbaar: versie 1.1.0");
  ASSERT_TRUE(latest.hasRelease());
  // The caller owns the dialog it gets, so the test must delete it.
  std::unique_ptr<QObject> dialog(latest.updateDialog());
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->property("title").toString(), "Nieuwe versie beschikbaar — 1.1.0");
}

TEST_F(UpdateModelsTest, TheShellOffersEachNewVersionOnce) {
  ASSERT_TRUE(publish("1.1.0"));
  // Declared before the schedules so that it outlives them: their handlers write into it, and it
  // owns the dialogs they offer.
  std::vector<std::unique_ptr<QObject>> offered;
  auto offeredBy = [&](UpdateSchedule& schedule) {
    QObject::connect(&schedule, &UpdateSchedule::offered,
                     [&](QObject* dialog) { offered.emplace_back(dialog); });
  };
  // Checked as the shell appears.
  UpdateSchedule shell;
  // Connecting after construction is early enough because the answer to the first check comes
  // later, through the event loop.
  offeredBy(shell);
  ASSERT_TRUE(waitUntil([&] { return offered.size() == 1; }, 20000));
  EXPECT_EQ(offered.back()->property("title").toString(), "Nieuwe versie beschikbaar — 1.1.0");
  EXPECT_EQ(shell.lastPromptedVersion(), "1.1.0");

  // The next check finds the same version: not offered again.
  shell.checkNow();
  // Waits the full 1.5 seconds, since a second offer could still arrive until then.
  EXPECT_FALSE(waitUntil([&] { return offered.size() > 1; }, 1500));

  // A later version is.
  ASSERT_TRUE(publish("1.2.0"));
  shell.checkNow();
  ASSERT_TRUE(waitUntil([&] { return offered.size() == 2; }, 20000));
  EXPECT_EQ(shell.lastPromptedVersion(), "1.2.0");

  // A new shell (signed in again) offers it once more.
  UpdateSchedule nextShell;
  // The prompted version is remembered per schedule, so this one offers 1.2.0 although the first
  // already did, making three.
  offeredBy(nextShell);
  ASSERT_TRUE(waitUntil([&] { return offered.size() == 3; }, 20000));
  // Two hours, so no periodic check can fire during the test and disturb the counts above.
  EXPECT_EQ(UpdateSchedule::kIntervalSeconds, 7200);
}

}  // namespace
}  // namespace dzr::update
