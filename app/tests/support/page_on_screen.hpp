#pragma once
// The base of the tests of a page (or a tab, a dialog) on screen against the server peer: the
// process's values call the peer, signed in as Anna, and the page opens alone in a visible,
// active window with the accessibility tree on. A test gives the peer its answers (or another
// user, other rights) before it shows the page.

#include <memory>

#include <QByteArray>
#include <QObject>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "server_peer.hpp"

namespace dzr::app::test {

class PageOnScreen : public WindowTest {
 protected:
  void SetUp() override;

  /// The page of this QML type, named "page", filling a window of the given size.
  std::unique_ptr<QObject> showPage(const char* type, int width, int height = 700) {
    return window(QByteArray(type) + R"( { objectName: "page"; anchors.fill: parent })", width,
                  height);
  }
  /// The same, with the page's view-model of type Model in `model`: null when the page did not
  /// come up.
  template <class Model>
  std::unique_ptr<QObject> showPage(const char* type, Model*& model, int width, int height = 700) {
    auto root = showPage(type, width, height);
    model = root ? root->findChild<Model*>() : nullptr;
    EXPECT_TRUE(model) << type;
    return root;
  }

  ServerPeer peer;
  AppGlobals globals;
};

}  // namespace dzr::app::test
