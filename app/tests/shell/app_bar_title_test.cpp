// The brand and the page title in a main page's app bar: on a narrow bar the title keeps its
// full width while the wordmark shrinks, and goes when too small; only then is the title cut.
#include <QQuickItem>

#include <gtest/gtest.h>

#include "qml_test.hpp"

namespace dzr::app::test {
namespace {

using AppBarTitleTest = QmlTest;

TEST_F(AppBarTitleTest, TheTitleWinsTheRoomOverTheBrand) {
  const struct {
    double room;
    bool wordmarkShown;
    bool wordmarkFull;
    bool titleFull;
  } cases[] = {
      {1000, true, true, true},
      {220, true, false, true},
      {110, false, false, true},
      {60, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    const auto root = create(QByteArray(R"(
        import QtQuick
        import Dazururare
        AppBarBrandTitle { title: "Receptie"; maximumWidth: )") +
                             QByteArray::number(c.room) + " }");
    ASSERT_TRUE(root);
    auto* wordmark = root->findChild<QQuickItem*>("brandWordmark");
    auto* title = root->findChild<QQuickItem*>("title");
    ASSERT_TRUE(wordmark && title);
    ASSERT_TRUE(waitUntil([&] { return wordmark->property("naturalWidth").toDouble() > 0; }));
    EXPECT_EQ(wordmark->isVisible(), c.wordmarkShown);
    if (c.wordmarkShown) {
      EXPECT_EQ(wordmark->width() == wordmark->property("naturalWidth").toDouble(), c.wordmarkFull);
    }
    EXPECT_EQ(title->width() == title->implicitWidth(), c.titleFull);
    EXPECT_LE(title->width() + (c.wordmarkShown ? wordmark->width() + 25 : 0), c.room + 0.5);
  }
}

}  // namespace
}  // namespace dzr::app::test
