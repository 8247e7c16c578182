#include "page_end_to_end.hpp"

namespace dzr::app::test {

void PageEndToEnd::TearDown() {
  window.reset();
  globals.reset();
  QmlTest::TearDown();
}

QObject* PageEndToEnd::openPageWindow(std::unique_ptr<client::Client> client, const char* pageType,
                                      int height) {
  globals = std::make_unique<AppGlobals>();
  globals->setClient(std::move(client));
  globals->setCurrentUser(AppUser{.name = "Anna de Vries", .email = "anna.devries@example.com"});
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
