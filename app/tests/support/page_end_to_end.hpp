#pragma once
// The base of the pages' end-to-end tests: the real identity provider and server with Anna
// signed in, a location "Demo Utrecht" with today's demo data made at another desk, and the page
// under test alone in a visible window, calling as Anna; its AppGlobals and window gone before
// the engine, the system last.

#include <cstdint>
#include <memory>

#include <QObject>

#include "app/app_globals.hpp"
#include "dzr/client/client.hpp"
#include "live_system.hpp"
#include "qml_test.hpp"

namespace dzr::app::test {

class PageEndToEnd : public QmlTest {
 protected:
  /// Starts the system and makes the demo location; the test skips when the system does not
  /// run, and fails when the location cannot be made.
  void SetUp() override;
  void TearDown() override;

  /// The process's values calling as Anna, for a view-model tested without its page.
  AppGlobals& signIn();

  /// Shows the page (its QML type, e.g. "ReceptiePage") in a 1000 wide window, calling as Anna
  /// through a client of its own; its view-model of type Model, or null when it did not come up.
  template <class Model>
  Model* openPage(const char* pageType, int height = 800) {
    QObject* shown = openPageWindow(system->newClient(), pageType, height);
    return shown ? shown->findChild<Model*>() : nullptr;
  }

  std::unique_ptr<auth::test::SignedInSystem> system;
  /// Another desk: a client of its own signed in as Anna, whose changes the page must see.
  std::unique_ptr<client::Client> desk;
  /// The demo location.
  std::int64_t locationId = 0;
  std::unique_ptr<AppGlobals> globals;
  std::unique_ptr<QObject> window;

 private:
  AppGlobals& signIn(std::unique_ptr<client::Client> client);
  QObject* openPageWindow(std::unique_ptr<client::Client> client, const char* pageType, int height);
};

}  // namespace dzr::app::test
