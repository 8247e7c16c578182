// The shared QML pieces on screen: empty state, branded title, the snack bar fed by the
// notifier, and the whole control set in both themes.

#include <QQuickItem>
#include <QQuickWindow>

#include "common/notifier.hpp"
#include "dzr/client/errors.hpp"
#include "qml_test.hpp"
#include "theme.hpp"

namespace dzr::app::test {
namespace {

// Builds small pieces of QML from text and checks what they show, finding the parts by object name
// and reading their properties by name. The notifier and the theme are shared by the whole
// process, so the last test sets the theme to follow the system when it is done.
QQuickItem* child(QObject* parent, const char* name) {
  return parent->findChild<QQuickItem*>(QString::fromUtf8(name));
}

using SharedUiTest = QmlTest;

TEST_F(SharedUiTest, EmptyStateShowsTheSubtitleOnlyWhenGiven) {
  struct Case {
    const char* subtitle;
    bool shown;
  };
  for (Case c : {Case{"", false}, Case{"Nog niets geregistreerd.", true}}) {
    auto state = create(QByteArray("import Dazururare\nEmptyState { width: 400; height: 300; "
                                   "icon: \"inbox\"; title: \"Geen dozen\"; subtitle: \"") +
                        c.subtitle + "\" }");
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(child(state.get(), "title")->isVisible());
    EXPECT_EQ(child(state.get(), "subtitle")->isVisible(), c.shown) << c.subtitle;
  }
}

TEST_F(SharedUiTest, BrandTitleStaysWithinItsRoomAndEndsInAnEllipsis) {
  auto title = create(
      "import Dazururare\n"
      "AppBarBrandTitle { maximumWidth: 260; title: \"Locatie-instellingen van een heel lange "
      "locatienaam\" }");
  ASSERT_NE(title, nullptr);
  auto* text = child(title.get(), "title");
  ASSERT_NE(text, nullptr);
  // Truncated proves that the text itself was shortened; the width alone could also be met by a
  // title that is clipped.
  EXPECT_TRUE(text->property("truncated").toBool());
  EXPECT_LE(qobject_cast<QQuickItem*>(title.get())->implicitWidth(), 260);
}

TEST_F(SharedUiTest, SnackBarShowsEveryFailureTheNotifierAnnounces) {
  auto bar = create("import Dazururare\nNotifierSnackBar {}");
  ASSERT_NE(bar, nullptr);
  Notifier::instance().actionFailed(std::make_exception_ptr(
      client::AppException(dzr::AppException{"Deze sleutel is al uitgegeven."})));
  // Read directly after the call without running the event loop, so the announcement has to reach
  // the bar at once. The bar must therefore exist before the failure is announced.
  EXPECT_TRUE(bar->property("shown").toBool());
  EXPECT_EQ(bar->property("text").toString(), "Actie mislukt: Deze sleutel is al uitgegeven.");

  // The caller's own prefix takes the place of "Actie mislukt: ". No message is given to this
  // exception, so the bar shows a general sentence, of which only the start is compared.
  Notifier::instance().failed("Opschonen mislukt: ",
                              std::make_exception_ptr(client::ClientForbidden()));
  EXPECT_TRUE(bar->property("text").toString().startsWith(
      "Opschonen mislukt: Er ging iets mis aan onze kant."));
}

TEST_F(SharedUiTest, ControlGalleryLoadsInBothThemes) {
  auto& theme = theme::Theme::instance();
  // Each round loads in one mode and then switches to the other, so both directions of the switch
  // are covered.
  for (theme::ThemeMode mode : {theme::ThemeMode::light, theme::ThemeMode::dark}) {
    theme.setMode(mode);
    auto window = create(
        "import QtQuick\nimport Dazururare\n"
        "Window { width: 800; height: 600; visible: true; ControlGallery { anchors.fill: parent } }");
    ASSERT_NE(window, nullptr);
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    // A window that is not exposed is not drawn, and the switch below would then cause no redraw.
    ASSERT_TRUE(waitUntil([&] { return quickWindow->isExposed(); }));
    // Redrawing after a change of mode must not break a single binding.
    theme.setMode(mode == theme::ThemeMode::light ? theme::ThemeMode::dark : theme::ThemeMode::light);
    // Lets the pending updates run while the window still exists; it is destroyed at the end of
    // the round.
    QCoreApplication::processEvents();
  }
  theme.setMode(theme::ThemeMode::system);
}

}  // namespace
}  // namespace dzr::app::test
