#pragma once
// The one theme object of the process: the light or dark look in force (colour scheme, brand
// and component colours, radii, type scale), and the theme mode (system, light, dark) kept in
// the settings under "theme_mode". Every control and page reads its look from here, so a
// change of mode redraws everything at once.

#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include "color_scheme.hpp"

class QJSEngine;
class QQmlEngine;

namespace dzr::theme {

enum class ThemeMode { system, light, dark };

/// The stored name of a mode ("system", "light", "dark").
QString themeModeName(ThemeMode mode);
/// The mode whose name equals text exactly; system for anything else (also "Dark", "auto", "").
ThemeMode parseThemeMode(const QString& text);

/// Brand colours that screens use directly.
namespace brand {
inline const QColor teal = QColor::fromRgba(0xFF0D5257);
inline const QColor amber = QColor::fromRgba(0xFFF8A911);
inline const QColor greyTeal = QColor::fromRgba(0xFF447A7C);
inline const QColor darkSurface = QColor::fromRgba(0xFF162224);
}  // namespace brand

/// Backgrounds and foregrounds of status badges and banners.
struct BrandStatusColors {
  QColor okBackground, okForeground;
  QColor warnBackground, warnForeground;
  QColor dangerBackground, dangerForeground;
};
BrandStatusColors brandStatusColors(bool dark);
/// Secondary text.
QColor brandMutedText(bool dark);
/// Neutral tiles and chips.
QColor brandNeutralSurface(bool dark);
/// The scheme of the theme: generated from the seed; the light one takes the brand teal as
/// primary and the brand amber as secondary.
void themeColorScheme(bool dark, ColorScheme& scheme);

/// Registers the fonts compiled into the application (Inter, Poppins) once and makes Inter
/// the application's font.
void loadFonts();

class Theme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  /// "system", "light" or "dark".
  Q_PROPERTY(QString mode READ modeName WRITE setModeName NOTIFY modeChanged)
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(dzr::theme::ColorScheme* scheme READ scheme NOTIFY changed)
  /// Duration of the cross-fade when the theme changes.
  Q_PROPERTY(int changeDuration READ changeDuration CONSTANT)

  Q_PROPERTY(QColor brandTeal READ brandTeal CONSTANT)
  Q_PROPERTY(QColor brandAmber READ brandAmber CONSTANT)
  Q_PROPERTY(QColor brandGreyTeal READ brandGreyTeal CONSTANT)
  Q_PROPERTY(QColor brandDarkSurface READ brandDarkSurface CONSTANT)

  Q_PROPERTY(QColor background READ background NOTIFY changed)
  Q_PROPERTY(QColor text READ text NOTIFY changed)
  Q_PROPERTY(QColor mutedText READ mutedText NOTIFY changed)
  Q_PROPERTY(QColor neutralSurface READ neutralSurface NOTIFY changed)
  Q_PROPERTY(QColor appBarBackground READ appBarBackground NOTIFY changed)
  Q_PROPERTY(QColor appBarForeground READ appBarForeground NOTIFY changed)
  Q_PROPERTY(QColor card READ card NOTIFY changed)
  Q_PROPERTY(QColor filledButtonBackground READ filledButtonBackground CONSTANT)
  Q_PROPERTY(QColor filledButtonForeground READ filledButtonForeground CONSTANT)
  Q_PROPERTY(QColor outlinedButtonForeground READ outlinedButtonForeground NOTIFY changed)
  Q_PROPERTY(QColor outlinedButtonBorder READ outlinedButtonBorder CONSTANT)
  Q_PROPERTY(QColor fieldFill READ fieldFill NOTIFY changed)
  Q_PROPERTY(QColor fieldBorder READ fieldBorder NOTIFY changed)
  Q_PROPERTY(QColor fieldFocusedBorder READ fieldFocusedBorder NOTIFY changed)
  Q_PROPERTY(qreal fieldFocusedBorderWidth READ fieldFocusedBorderWidth CONSTANT)
  Q_PROPERTY(QColor chipBackground READ chipBackground NOTIFY changed)
  Q_PROPERTY(QColor chipBorder READ chipBorder CONSTANT)
  Q_PROPERTY(QColor chipLabel READ chipLabel NOTIFY changed)

  Q_PROPERTY(QColor okBackground READ okBackground NOTIFY changed)
  Q_PROPERTY(QColor okForeground READ okForeground NOTIFY changed)
  Q_PROPERTY(QColor warnBackground READ warnBackground NOTIFY changed)
  Q_PROPERTY(QColor warnForeground READ warnForeground NOTIFY changed)
  Q_PROPERTY(QColor dangerBackground READ dangerBackground NOTIFY changed)
  Q_PROPERTY(QColor dangerForeground READ dangerForeground NOTIFY changed)

  Q_PROPERTY(int buttonRadius READ buttonRadius CONSTANT)
  Q_PROPERTY(int fieldRadius READ fieldRadius CONSTANT)
  Q_PROPERTY(int cardRadius READ cardRadius CONSTANT)
  Q_PROPERTY(int dialogRadius READ dialogRadius CONSTANT)

  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
  Q_PROPERTY(QString displayFontFamily READ displayFontFamily CONSTANT)
  /// The system's fixed-width family, for codes such as barcodes.
  Q_PROPERTY(QString monoFontFamily READ monoFontFamily CONSTANT)
  // The Material 3 type scale: Inter, the large styles in Poppins at weight 600.
  Q_PROPERTY(QFont displayLarge READ displayLarge CONSTANT)
  Q_PROPERTY(QFont displayMedium READ displayMedium CONSTANT)
  Q_PROPERTY(QFont displaySmall READ displaySmall CONSTANT)
  Q_PROPERTY(QFont headlineLarge READ headlineLarge CONSTANT)
  Q_PROPERTY(QFont headlineMedium READ headlineMedium CONSTANT)
  Q_PROPERTY(QFont headlineSmall READ headlineSmall CONSTANT)
  Q_PROPERTY(QFont titleLarge READ titleLarge CONSTANT)
  Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
  Q_PROPERTY(QFont titleSmall READ titleSmall CONSTANT)
  Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
  Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
  Q_PROPERTY(QFont bodySmall READ bodySmall CONSTANT)
  Q_PROPERTY(QFont labelLarge READ labelLarge CONSTANT)
  Q_PROPERTY(QFont labelMedium READ labelMedium CONSTANT)
  Q_PROPERTY(QFont labelSmall READ labelSmall CONSTANT)
  /// App-bar titles: Poppins, weight 600, size 19.
  Q_PROPERTY(QFont appBarTitle READ appBarTitle CONSTANT)

 public:
  // No default constructor: Qt 6.4 would then build its own instance per engine instead of
  // asking create() for this one.
  explicit Theme(QObject* parent);

  /// The process-wide theme.
  static Theme& instance();
  static Theme* create(QQmlEngine*, QJSEngine*);

  ThemeMode mode() const { return mode_; }
  QString modeName() const { return themeModeName(mode_); }
  /// Takes the mode stored under "theme_mode".
  void loadMode();
  /// Takes effect at once, then stores the mode's name under "theme_mode".
  void setMode(ThemeMode mode);
  void setModeName(const QString& name) { setMode(parseThemeMode(name)); }
  /// Whether the system asks for dark colours; follows the system palette unless set.
  void setSystemDark(bool dark);

  bool dark() const { return dark_; }
  ColorScheme* scheme() const { return dark_ ? darkScheme_ : lightScheme_; }
  int changeDuration() const { return 200; }

  QColor brandTeal() const { return brand::teal; }
  QColor brandAmber() const { return brand::amber; }
  QColor brandGreyTeal() const { return brand::greyTeal; }
  QColor brandDarkSurface() const { return brand::darkSurface; }

  QColor background() const;
  QColor text() const;
  QColor mutedText() const { return brandMutedText(dark_); }
  QColor neutralSurface() const { return brandNeutralSurface(dark_); }
  QColor appBarBackground() const;
  QColor appBarForeground() const;
  QColor card() const;
  QColor filledButtonBackground() const { return brand::amber; }
  QColor filledButtonForeground() const { return QColor::fromRgba(0xFF3A2708); }
  QColor outlinedButtonForeground() const;
  QColor outlinedButtonBorder() const { return brand::greyTeal; }
  QColor fieldFill() const;
  QColor fieldBorder() const;
  QColor fieldFocusedBorder() const;
  qreal fieldFocusedBorderWidth() const { return 1.6; }
  QColor chipBackground() const;
  QColor chipBorder() const;
  QColor chipLabel() const;

  QColor okBackground() const { return status().okBackground; }
  QColor okForeground() const { return status().okForeground; }
  QColor warnBackground() const { return status().warnBackground; }
  QColor warnForeground() const { return status().warnForeground; }
  QColor dangerBackground() const { return status().dangerBackground; }
  QColor dangerForeground() const { return status().dangerForeground; }

  int buttonRadius() const { return 10; }
  int fieldRadius() const { return 10; }
  int cardRadius() const { return 14; }
  int dialogRadius() const { return 18; }

  QString fontFamily() const;
  QString displayFontFamily() const;
  QString monoFontFamily() const;
  QFont displayLarge() const;
  QFont displayMedium() const;
  QFont displaySmall() const;
  QFont headlineLarge() const;
  QFont headlineMedium() const;
  QFont headlineSmall() const;
  QFont titleLarge() const;
  QFont titleMedium() const;
  QFont titleSmall() const;
  QFont bodyLarge() const;
  QFont bodyMedium() const;
  QFont bodySmall() const;
  QFont labelLarge() const;
  QFont labelMedium() const;
  QFont labelSmall() const;
  QFont appBarTitle() const;

 Q_SIGNALS:
  void modeChanged();
  /// Any colour may have changed.
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  BrandStatusColors status() const { return brandStatusColors(dark_); }
  void update();

  ThemeMode mode_ = ThemeMode::system;
  std::optional<bool> systemDark_;
  bool dark_ = false;
  ColorScheme* lightScheme_;
  ColorScheme* darkScheme_;
};

}  // namespace dzr::theme
