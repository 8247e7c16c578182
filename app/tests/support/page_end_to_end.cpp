/*
 * Brings up a signed-in system with one demo location, then gives a test global values whose
 * client calls as Anna, alone or behind a page in a window. SetUp fills system, desk and
 * locationId; both ways of signing in end in the private signIn, which replaces globals.
 */
#include "page_end_to_end.hpp"

#include <optional>
#include <string>

namespace dzr::app::test {

void PageEndToEnd::SetUp() {
  QmlTest::SetUp();
  system = std::make_unique<auth::test::SignedInSystem>();
  // Skipping returns from SetUp here, so desk stays null and locationId 0; TearDown still runs and
  // copes with that.
  if (!system->error().empty()) GTEST_SKIP() << system->error();
  desk = system->newClient();
  std::string failure;
  const std::optional<std::int64_t> demo = auth::test::SignedInSystem::demoLocation(*desk, failure);
  ASSERT_TRUE(demo) << failure;
  locationId = *demo;
}

void PageEndToEnd::TearDown() {
  // The window goes before the values it may be bound to. The engine outlives both and is
  // destroyed in the base's TearDown.
  window.reset();
  globals.reset();
  desk.reset();
  system.reset();
  QmlTest::TearDown();
}

AppGlobals& PageEndToEnd::signIn() {
  return signIn(system->newClient());
}

AppGlobals& PageEndToEnd::signIn(std::unique_ptr<client::Client> client) {
  globals = std::make_unique<AppGlobals>();
  globals->setClient(std::move(client));
  globals->setCurrentUser(AppUser{.name = "Anna de Vries", .email = "anna.devries@example.com"});
  // Her rights as the server gives them, as the shell loads them at sign-in.
  const auto access = auth::test::await(globals->client().auth.myAccess());
  EXPECT_TRUE(access.value) << access.failure;
  globals->setCurrentAccess(access.value);
  return *globals;
}

QObject* PageEndToEnd::openPageWindow(std::unique_ptr<client::Client> client, const char* pageType,
                                      int height) {
  // Client, user and rights are in place before the QML is created, so its first bindings already
  // see them.
  signIn(std::move(client));
  window = create(QByteArray(R"(
    import QtQuick
    import QtQuick.Window
    import Dazururare
    Window {
      width: 1000
      height: )") +
                  QByteArray::number(height) +
                  R"(
      visible: true
      )" + pageType +
                  R"( { anchors.fill: parent }
    })");
  return window.get();
}

}  // namespace dzr::app::test
