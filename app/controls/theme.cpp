#include "theme.hpp"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QSettings>
#include <QPalette>

namespace dzr::theme {

namespace {
const char* const themeModeKey = "theme_mode";
}

QString themeModeName(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light:
      return QStringLiteral("light");
    case ThemeMode::dark:
      return QStringLiteral("dark");
    case ThemeMode::system:
      break;
  }
  return QStringLiteral("system");
}

ThemeMode parseThemeMode(const QString& text) {
  for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
    if (themeModeName(mode) == text) return mode;
  }
  return ThemeMode::system;
}

Theme::Theme(QObject* parent) : QObject(parent) { update(); }

Theme& Theme::instance() {
  static Theme* theme = new Theme(qApp);
  return *theme;
}

Theme* Theme::create(QQmlEngine*, QJSEngine*) {
  Theme* theme = &instance();
  QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
  return theme;
}

void Theme::loadMode() {
  mode_ = parseThemeMode(QSettings().value(themeModeKey).toString());
  Q_EMIT modeChanged();
  update();
}

void Theme::setMode(ThemeMode mode) {
  if (mode != mode_) {
    mode_ = mode;
    Q_EMIT modeChanged();
    update();
  }
  QSettings settings;
  settings.setValue(themeModeKey, themeModeName(mode));
  settings.sync();
}

void Theme::update() {
  // Qt 6.4 has no colour-scheme hint yet: the system palette tells light from dark.
  bool systemDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
  dark_ = mode_ == ThemeMode::dark || (mode_ == ThemeMode::system && systemDark);
  Q_EMIT changed();
}

}  // namespace dzr::theme
