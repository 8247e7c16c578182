// The update on screen, against the local release service: the version section offers the new
// version, its button opens the dialog with the notes, an installation that fails shows why in
// the dialog and gives the buttons back, and "Later" closes it. Any QML warning fails the test.
#include <QDir>
#include <QFile>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "release_service.hpp"
#include "update/update_checker.hpp"

namespace dzr::update {
namespace {

using app::test::findItem;
using app::test::readTree;
using app::test::waitUntil;

class UpdateOnScreen : public app::test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(service.error().isEmpty()) << service.error().toStdString();
    ASSERT_TRUE(authority.error().isEmpty()) << authority.error().toStdString();
    globals.setUpdateChecker(
        std::make_unique<UpdateChecker>(test::updateSettingsFor(service, authority)));
  }

  test::LocalReleaseService service;
  test::TestAuthority authority;
  QTemporaryDir work;
  app::AppGlobals globals;
};

TEST_F(UpdateOnScreen, TheVersionSectionOpensTheDialogWhichShowsAFailedInstallation) {
  const QString installer = test::writeTestInstaller(work.path(), work.filePath("log"));
  ASSERT_TRUE(service.publish(authority, "1.1.0", installer, "Sneller inchecken."));
  // Unsigned: the installation fails once downloaded.
  QFile::remove(QDir(service.root()).filePath("dazuRurare-Setup-1.1.0.exe.p7s"));

  const auto root = window(R"(
      Item {
        anchors.fill: parent
        VersionSection { width: parent.width }
      })");
  ASSERT_TRUE(root);
  QQuickItem* updateNow = findItem(root.get(), QStringLiteral("versionUpdateNow"));
  ASSERT_TRUE(updateNow);
  ASSERT_TRUE(waitUntil([&] { return updateNow->isVisible(); }, 20000));
  auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(find(nodes, "Versie 1.0.0", QAccessible::StaticText));
  EXPECT_TRUE(find(nodes, "Update beschikbaar: versie 1.1.0", QAccessible::StaticText));

  doAction(updateNow, QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return findItem(root.get(), QStringLiteral("updateNotes")); }));
  nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(find(nodes, "Nieuwe versie beschikbaar — 1.1.0"));
  EXPECT_TRUE(find(nodes, "Sneller inchecken.", QAccessible::StaticText));
  EXPECT_TRUE(find(nodes, "Later", QAccessible::Button));

  QQuickItem* install = findItem(root.get(), QStringLiteral("updateNow"));
  QQuickItem* error = findItem(root.get(), QStringLiteral("updateError"));
  ASSERT_TRUE(install && error);
  EXPECT_FALSE(error->isVisible());
  doAction(install, QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(install->isEnabled());
  EXPECT_EQ(install->property("text").toString(), "Bezig…");
  ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }, 20000));
  // The reason goes to the log, not to the user.
  EXPECT_TRUE(app::test::takeWarnings().join(u'\n').contains("signature could not be fetched"));
  EXPECT_TRUE(error->property("text").toString().startsWith("Bijwerken mislukt: "));
  EXPECT_TRUE(install->isEnabled());
  EXPECT_EQ(install->property("text").toString(), "Nu bijwerken");

  // "Later" closes it; the section asks the feed again, which announces nothing any more.
  service.writeFeed("{}");
  doAction(findItem(root.get(), QStringLiteral("updateLater")),
           QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return !findItem(root.get(), QStringLiteral("updateNotes")); }));
  ASSERT_TRUE(waitUntil([&] { return !updateNow->isVisible(); }, 20000));
  EXPECT_TRUE(
      find(readTree(root.get()), "Je gebruikt de laatste versie.", QAccessible::StaticText));
}

}  // namespace
}  // namespace dzr::update
