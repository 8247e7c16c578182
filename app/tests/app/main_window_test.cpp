// The application's window loads from our resources without a single warning.

#include "qml_test.hpp"

namespace dzr::app::test {
namespace {

using MainWindowTest = QmlTest;

TEST_F(MainWindowTest, LoadsWithoutWarnings) {
  auto window = load(QUrl(QStringLiteral("qrc:/Dazururare/Main.qml")));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->property("title").toString(), QStringLiteral("dazuRurare"));
}

}  // namespace
}  // namespace dzr::app::test
