/*
 * Works out the app's colours and fonts and signals when light and dark swap. The shared Theme
 * holds one dark flag, which update() derives from the chosen mode and the system's palette;
 * colours are picked by it at call time, so listeners must read them again after changed().
 * loadMode() and setMode() tie the mode to QSettings, while loadFonts() registers the bundled
 * fonts once and sets the application's default.
 */
#include "theme.hpp"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QResource>
#include <QSettings>

namespace dzr::theme {

namespace {

const char* const themeModeKey = "theme_mode";
const QString inter = QStringLiteral("Inter");
const QString poppins = QStringLiteral("Poppins");

QColor withAlpha(QColor color, qreal alpha) {
  color.setAlphaF(alpha);
  return color;
}

// QColor's own QRgb constructor drops the alpha byte; fromRgba keeps it, which translucent values
// such as 0x8A000000 need.
QColor argb(QRgb value) { return QColor::fromRgba(value); }

QFont font(const QString& family, int pixelSize, QFont::Weight weight, qreal letterSpacing) {
  QFont result(family);
  result.setPixelSize(pixelSize);
  result.setWeight(weight);
  result.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return result;
}

// The large styles of the type scale are set in Poppins at weight 600.
QFont display(int pixelSize, qreal letterSpacing = 0) {
  return font(poppins, pixelSize, QFont::DemiBold, letterSpacing);
}

}  // namespace

// These names are also what setMode() stores, so renaming one makes parseThemeMode() read an
// earlier choice as system.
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

// Compares against themeModeName(), so the two stay each other's inverse. The match is
// case-sensitive, and empty or unknown text gives system.
ThemeMode parseThemeMode(const QString& text) {
  for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
    if (themeModeName(mode) == text) return mode;
  }
  return ThemeMode::system;
}

// The six colours are given by position, so their order must match BrandStatusColors. The fifth
// light one has alpha 0x1A, 26 of 255 or about 10 percent, and lets the surface beneath show
// through.
BrandStatusColors brandStatusColors(bool dark) {
  if (dark) {
    return {argb(0xFF1C3A28), argb(0xFF7FD9A0), argb(0xFF3D2E12),
            argb(0xFFE3A94F), argb(0xFF3A1C1C), argb(0xFFE38080)};
  }
  return {argb(0xFFE5F3EA), argb(0xFF2F7A4F), argb(0xFFFBEEE0),
          argb(0xFFB06A1C), argb(0x1AB23B3B), argb(0xFFB23B3B)};
}

// Alpha 0x8A is 138 of 255, so the light variant is black at about 54 percent.
QColor brandMutedText(bool dark) {
  return dark ? withAlpha(Qt::white, 0.64) : argb(0x8A000000);
}

QColor brandNeutralSurface(bool dark) { return dark ? argb(0xFF162224) : argb(0xFFEEF3F3); }

// The brand colours go in after generated() has worked on the same scheme, so that it cannot
// overwrite them; the dark scheme keeps its generated ones.
void themeColorScheme(bool dark, ColorScheme& scheme) {
  ColorScheme::generated(dark, scheme);
  if (!dark) {
    scheme.primary = brand::teal;
    scheme.secondary = brand::amber;
  }
}

// The static initializer runs the body on the first call only. It needs a QGuiApplication, because
// the font database does.
void loadFonts() {
  static const bool loaded = [] {
    for (const char* file :
         {"Inter-Regular.otf", "Inter-Medium.otf", "Inter-SemiBold.otf", "Inter-Bold.otf",
          "poppins-latin-400-normal.woff2", "poppins-latin-500-normal.woff2",
          "poppins-latin-600-normal.woff2", "poppins-latin-700-normal.woff2",
          "material-icons.woff2", "material-icons-outlined.woff2"}) {
      // Handed over as the compiled-in bytes themselves: a font added by its resource path is
      // copied into memory once by the font database and once more for each face drawn with.
      const QResource resource(QStringLiteral(":/Dazururare/Controls/fonts/") +
                               QLatin1String(file));
      // fromRawData() borrows the bytes without copying, which holds because compiled-in resources
      // stay in memory; a compressed resource has to be unpacked into a buffer of its own.
      const QByteArray data =
          resource.compressionAlgorithm() == QResource::NoCompression
              ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                        qsizetype(resource.size()))
              : resource.uncompressedData();
      // A font that fails to load is logged and the loop goes on with the rest.
      if (QFontDatabase::addApplicationFontFromData(data) < 0) qWarning("Font %s not loaded", file);
    }
    QFont base(inter);
    base.setPixelSize(14);
    QGuiApplication::setFont(base);
    return true;
  }();
  (void)loaded;
}

Theme::Theme(QObject* parent)
    : QObject(parent), lightScheme_(new ColorScheme), darkScheme_(new ColorScheme) {
  lightScheme_->setParent(this);
  darkScheme_->setParent(this);
  themeColorScheme(false, *lightScheme_);
  themeColorScheme(true, *darkScheme_);
  if (qApp) qApp->installEventFilter(this);
  update();
}

// The first call fixes the parent and the event filter, so it belongs after the application is
// created: with a null qApp, palette changes would go unnoticed.
Theme& Theme::instance() {
  static Theme* theme = new Theme(qApp);
  return *theme;
}

// Hands the same object to QML that C++ uses. Without CppOwnership the engine could delete it
// while C++ still holds it.
Theme* Theme::create(QQmlEngine*, QJSEngine*) {
  Theme* theme = &instance();
  QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
  return theme;
}

void Theme::loadMode() {
  ThemeMode stored = parseThemeMode(QSettings().value(themeModeKey).toString());
  if (stored == mode_) return;
  mode_ = stored;
  Q_EMIT modeChanged();
  update();
}

// Saves even when the mode is unchanged, so the choice is on record after any call. modeChanged()
// goes out before update(), so its listeners can still see the old colours.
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

// From the first call on, this value replaces the palette's verdict, and eventFilter() stops
// reacting to palette changes.
void Theme::setSystemDark(bool dark) {
  systemDark_ = dark;
  update();
}

// Only observes: the event is passed on to the base class and still reaches the application.
bool Theme::eventFilter(QObject* watched, QEvent* event) {
  if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !systemDark_) {
    update();
  }
  return QObject::eventFilter(watched, event);
}

void Theme::update() {
  // Qt 6.4 has no colour-scheme hint yet: the system palette tells light from dark.
  bool systemDark = systemDark_.value_or(
      QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
  bool dark = mode_ == ThemeMode::dark || (mode_ == ThemeMode::system && systemDark);
  // changed() fires only on a real swap: going from system to dark on a dark desktop emits
  // modeChanged() alone.
  if (dark == dark_) return;
  dark_ = dark;
  Q_EMIT changed();
}

QColor Theme::background() const { return dark_ ? argb(0xFF10191A) : argb(0xFFF5F8F8); }
QColor Theme::text() const { return dark_ ? argb(0xFFE7EDED) : argb(0xFF333F48); }
QColor Theme::appBarBackground() const { return dark_ ? brand::darkSurface : brand::teal; }
QColor Theme::appBarForeground() const { return dark_ ? argb(0xFFE7EDED) : QColor(Qt::white); }
QColor Theme::card() const { return dark_ ? brand::darkSurface : lightScheme_->surface; }
QColor Theme::outlinedButtonForeground() const {
  return dark_ ? darkScheme_->primary : brand::teal;
}
QColor Theme::fieldFill() const { return dark_ ? brand::darkSurface : QColor(Qt::white); }
QColor Theme::fieldBorder() const { return withAlpha(brand::greyTeal, dark_ ? 0.40 : 0.35); }
QColor Theme::fieldFocusedBorder() const { return dark_ ? darkScheme_->primary : brand::teal; }
QColor Theme::chipBackground() const {
  return dark_ ? withAlpha(Qt::white, 0.06) : withAlpha(brand::teal, 0.06);
}
QColor Theme::chipBorder() const { return withAlpha(brand::greyTeal, 0.25); }
QColor Theme::chipLabel() const { return dark_ ? argb(0xFFE7EDED) : argb(0xFF333F48); }

QString Theme::fontFamily() const { return inter; }
QString Theme::displayFontFamily() const { return poppins; }
// Takes the platform's fixed-width font, as no monospaced one is bundled.
QString Theme::monoFontFamily() const {
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

// Sizes, weights and letter spacing of the Material 3 type scale.
QFont Theme::displayLarge() const { return display(57, -0.25); }
QFont Theme::displayMedium() const { return display(45); }
QFont Theme::displaySmall() const { return display(36); }
QFont Theme::headlineLarge() const { return display(32); }
QFont Theme::headlineMedium() const { return display(28); }
QFont Theme::headlineSmall() const { return display(24); }
QFont Theme::titleLarge() const { return display(22); }
// From here the scale uses Inter. Spacing is in absolute pixels, so 0.5 widens a ten-letter word
// by about 5.
QFont Theme::titleMedium() const { return font(inter, 16, QFont::Medium, 0.15); }
QFont Theme::titleSmall() const { return font(inter, 14, QFont::Medium, 0.1); }
QFont Theme::bodyLarge() const { return font(inter, 16, QFont::Normal, 0.5); }
QFont Theme::bodyMedium() const { return font(inter, 14, QFont::Normal, 0.25); }
QFont Theme::bodySmall() const { return font(inter, 12, QFont::Normal, 0.4); }
QFont Theme::labelLarge() const { return font(inter, 14, QFont::Medium, 0.1); }
QFont Theme::labelMedium() const { return font(inter, 12, QFont::Medium, 0.5); }
QFont Theme::labelSmall() const { return font(inter, 11, QFont::Medium, 0.5); }
QFont Theme::appBarTitle() const { return font(poppins, 19, QFont::DemiBold, 0); }

}  // namespace dzr::theme
