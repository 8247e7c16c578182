#pragma once
// The base of the pages' end-to-end tests: one page alone in a visible window, signed in as Anna
// with a client of the real server, its AppGlobals and window gone before the engine.

#include <memory>

#include <QObject>

#include "app/app_globals.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"

namespace dzr::app::test {

class PageEndToEnd : public QmlTest {
 protected:
  void TearDown() override;

  /// Shows the page (its QML type, e.g. "ReceptiePage") in a 1000 wide window, calling through
  /// client as Anna; its view-model of type Model, or null when it did not come up.
  template <class Model>
  Model* openPage(std::unique_ptr<client::Client> client, const char* pageType, int height = 800) {
    QObject* shown = openPageWindow(std::move(client), pageType, height);
    return shown ? shown->findChild<Model*>() : nullptr;
  }

  std::unique_ptr<AppGlobals> globals;
  std::unique_ptr<QObject> window;

 private:
  QObject* openPageWindow(std::unique_ptr<client::Client> client, const char* pageType, int height);
};

}  // namespace dzr::app::test
