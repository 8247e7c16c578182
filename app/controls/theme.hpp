#pragma once
// The one theme object of the process: the light or dark colour scheme in force, the brand
// colours, radii and fonts, and the theme mode (system, light, dark) kept in the settings under
// "theme_mode". Every control and page reads its colours from here, so changing the mode
// redraws everything at once.

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace dzr::theme {

enum class ThemeMode { system, light, dark };

/// The stored name of a mode ("system", "light", "dark").
QString themeModeName(ThemeMode mode);
/// The mode whose name equals text exactly; system for anything else.
ThemeMode parseThemeMode(const QString& text);

class Theme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  /// "system", "light" or "dark".
  Q_PROPERTY(QString mode READ modeName WRITE setModeName NOTIFY modeChanged)
  Q_PROPERTY(bool dark READ dark NOTIFY changed)

 public:
  explicit Theme(QObject* parent = nullptr);

  /// The process-wide theme.
  static Theme& instance();
  static Theme* create(QQmlEngine*, QJSEngine*);

  ThemeMode mode() const { return mode_; }
  QString modeName() const { return themeModeName(mode_); }
  /// Reads "theme_mode" from the settings.
  void loadMode();
  /// Takes effect at once, then stores the mode's name under "theme_mode".
  void setMode(ThemeMode mode);
  void setModeName(const QString& name) { setMode(parseThemeMode(name)); }

  bool dark() const { return dark_; }

 Q_SIGNALS:
  void modeChanged();
  /// Any colour may have changed.
  void changed();

 private:
  void update();

  ThemeMode mode_ = ThemeMode::system;
  bool dark_ = false;
};

}  // namespace dzr::theme
