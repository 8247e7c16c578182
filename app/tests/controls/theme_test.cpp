// The theme: mode parsing and storage, the colour scheme against the reference generator, and
// the light/dark choice of every brand and component colour.

#include <QFontDatabase>
#include <QSettings>

#include <gtest/gtest.h>

#include "theme.hpp"

namespace dzr::theme {
namespace {

// Most checks here are tables: a row struct, a fixture parameterised on it, one test body, and an
// instantiation that lists the rows and names each case. Colours are compared as QRgb through this
// helper, so alpha has to match along with red, green and blue. The tests share one piece of
// lasting state, the "theme_mode" key in QSettings. Since setMode writes that key, the tests that
// change the mode remove it again, so no test starts from a mode left by another.
QRgb rgba(const QColor& color) { return color.rgba(); }

struct ModeText {
  const char* stored;
  ThemeMode expected;
};

class ThemeModeParsing : public ::testing::TestWithParam<ModeText> {};

// Matching is exact: a capital ("Dark"), a leading space (" light"), an unknown word or empty text
// all give system mode, not an error.
TEST_P(ThemeModeParsing, TakesOnlyExactNames) {
  EXPECT_EQ(parseThemeMode(QString::fromUtf8(GetParam().stored)), GetParam().expected);
}

// Cases are named by index because the texts cannot serve as test names: one is empty and one
// holds a space, and GoogleTest accepts neither.
INSTANTIATE_TEST_SUITE_P(Texts, ThemeModeParsing,
                         ::testing::Values(ModeText{"system", ThemeMode::system},
                                           ModeText{"light", ThemeMode::light},
                                           ModeText{"dark", ThemeMode::dark},
                                           ModeText{"", ThemeMode::system},
                                           ModeText{"Dark", ThemeMode::system},
                                           ModeText{"auto", ThemeMode::system},
                                           ModeText{" light", ThemeMode::system}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The key is removed before each test as well as after, so a value left by an interrupted run
// cannot pass for one the test stored.
class ThemeModeStorage : public ::testing::Test {
 protected:
  void SetUp() override { QSettings().remove("theme_mode"); }
  void TearDown() override { QSettings().remove("theme_mode"); }
};

TEST_F(ThemeModeStorage, NothingOrUnknownStoredStartsInSystemMode) {
  // The null pointer stands for nothing stored. It needs the cast because the elements of a braced
  // list in a range-for must all deduce to one type.
  for (const char* stored : {static_cast<const char*>(nullptr), "Dark", "auto"}) {
    Theme theme(nullptr);
    // Starting from light means the system mode expected below can only come from loadMode, not
    // from a fresh Theme's initial state.
    theme.setMode(ThemeMode::light);  // stores "light"
    if (stored) {
      QSettings().setValue("theme_mode", stored);
    } else {
      QSettings().remove("theme_mode");
    }
    theme.loadMode();
    EXPECT_EQ(theme.mode(), ThemeMode::system) << (stored ? stored : "(nothing)");
  }
}

TEST_F(ThemeModeStorage, ChangesColoursBeforeStoringAndRestoresAfterRestart) {
  Theme theme(nullptr);
  theme.setSystemDark(false);
  bool darkWhenAnnounced = false;
  QVariant storedWhenAnnounced;
  // Without a receiver object the lambda runs directly inside the emit, so it records the theme
  // and the settings as they are at that moment, before setMode returns.
  QObject::connect(&theme, &Theme::changed, [&] {
    darkWhenAnnounced = theme.dark();
    storedWhenAnnounced = QSettings().value("theme_mode");
  });
  theme.setMode(ThemeMode::dark);
  EXPECT_TRUE(darkWhenAnnounced);
  // An invalid variant means the key was still absent when the signal went out. This relies on
  // SetUp having cleared it.
  EXPECT_FALSE(storedWhenAnnounced.isValid());
  EXPECT_EQ(QSettings().value("theme_mode").toString(), "dark");

  // The second Theme shares only QSettings with the first, which is what a restart leaves. With
  // the system set to light, dark can only come from the stored mode.
  Theme restarted(nullptr);
  restarted.setSystemDark(false);
  restarted.loadMode();
  EXPECT_EQ(restarted.mode(), ThemeMode::dark);
  EXPECT_TRUE(restarted.dark());
}

struct ModeCase {
  ThemeMode mode;
  bool systemDark;
  bool expectDark;
};

class ThemeBrightness : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ThemeBrightness, ModeDecidesOverSystem) {
  Theme theme(nullptr);
  theme.setSystemDark(GetParam().systemDark);
  // Setting the mode by name also checks that themeModeName and setModeName agree on the names.
  theme.setModeName(themeModeName(GetParam().mode));
  EXPECT_EQ(theme.dark(), GetParam().expectDark);
  BrandStatusColors expected = brandStatusColors(GetParam().expectDark);
  EXPECT_EQ(theme.okBackground(), expected.okBackground);
  EXPECT_EQ(theme.dangerBackground(), expected.dangerBackground);
  // This fixture has no TearDown, so the key is removed here. The checks above are EXPECTs, which
  // do not end the test, so this line is reached even when one fails.
  QSettings().remove("theme_mode");
}

// The first two rows set the system against the chosen mode and the mode wins; only in system mode
// does the flag decide.
INSTANTIATE_TEST_SUITE_P(Modes, ThemeBrightness,
                         ::testing::Values(ModeCase{ThemeMode::dark, false, true},
                                           ModeCase{ThemeMode::light, true, false},
                                           ModeCase{ThemeMode::system, true, true},
                                           ModeCase{ThemeMode::system, false, false}),
                         [](const auto& info) {
                           return themeModeName(info.param.mode).toStdString() +
                                  (info.param.systemDark ? "OnDarkSystem" : "OnLightSystem");
                         });

// Roles of the tonal-spot scheme of seed #0D5257 as @material/material-color-utilities 0.3.0
// gives them; the light primary and secondary are our brand overrides.
struct RoleCase {
  // Read as a property by name. A misspelt role gives an invalid colour, whose value is opaque
  // black; no row expects that, so the case fails.
  const char* role;
  bool dark;
  QRgb expected;
};

class ThemeScheme : public ::testing::TestWithParam<RoleCase> {};

TEST_P(ThemeScheme, MatchesReference) {
  ColorScheme scheme;
  themeColorScheme(GetParam().dark, scheme);
  QColor color = scheme.property(GetParam().role).value<QColor>();
  EXPECT_EQ(rgba(color), GetParam().expected)
      << GetParam().role << (GetParam().dark ? " dark: " : " light: ") << std::hex << rgba(color);
}

INSTANTIATE_TEST_SUITE_P(
    Roles, ThemeScheme,
    ::testing::Values(RoleCase{"primary", false, 0xFF0D5257}, RoleCase{"secondary", false, 0xFFF8A911},
                      RoleCase{"onPrimary", false, 0xFFFFFFFF},
                      RoleCase{"primaryContainer", false, 0xFF9DF0F8},
                      RoleCase{"secondaryContainer", false, 0xFFCCE8EA},
                      RoleCase{"tertiary", false, 0xFF4F5F7D}, RoleCase{"surface", false, 0xFFF4FAFB},
                      RoleCase{"surfaceContainer", false, 0xFFE9EFEF},
                      RoleCase{"outline", false, 0xFF6F797A}, RoleCase{"error", false, 0xFFBA1A1A},
                      RoleCase{"primary", true, 0xFF80D4DB}, RoleCase{"secondary", true, 0xFFB1CBCE},
                      RoleCase{"onPrimary", true, 0xFF00363A},
                      RoleCase{"secondaryContainer", true, 0xFF324B4D},
                      RoleCase{"surface", true, 0xFF0E1415}, RoleCase{"onSurface", true, 0xFFDDE4E4},
                      RoleCase{"surfaceContainerHigh", true, 0xFF252B2C},
                      RoleCase{"outlineVariant", true, 0xFF3F4849},
                      RoleCase{"inverseSurface", true, 0xFFDDE4E4}),
    [](const auto& info) {
      // The prefix keeps names unique: "primary", for one, is listed for both light and dark.
      return std::string(info.param.dark ? "dark_" : "light_") + info.param.role;
    });

// Values are 0xAARRGGBB, so some rows are translucent: 0x8A000000 is black at 138/255, about 54
// percent.
struct ColourCase {
  const char* property;
  QRgb light;
  QRgb dark;
};

class ThemeColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ThemeColours, FollowMode) {
  Theme theme(nullptr);
  theme.setSystemDark(false);
  // Both modes run on the same Theme, light first, so the second pass also shows that the
  // properties follow a switch. The system stays light, so the dark values come from the mode
  // alone.
  for (bool dark : {false, true}) {
    theme.setMode(dark ? ThemeMode::dark : ThemeMode::light);
    QColor color = theme.property(GetParam().property).value<QColor>();
    EXPECT_EQ(rgba(color), dark ? GetParam().dark : GetParam().light)
        << GetParam().property << (dark ? " dark: " : " light: ") << std::hex << rgba(color);
  }
  QSettings().remove("theme_mode");
}

// The property name alone is the test name, so a property can have only one row.
INSTANTIATE_TEST_SUITE_P(
    Colours, ThemeColours,
    ::testing::Values(
        ColourCase{"background", 0xFFF5F8F8, 0xFF10191A}, ColourCase{"text", 0xFF333F48, 0xFFE7EDED},
        ColourCase{"mutedText", 0x8A000000, 0xA3FFFFFF},
        ColourCase{"neutralSurface", 0xFFEEF3F3, 0xFF162224},
        ColourCase{"appBarBackground", 0xFF0D5257, 0xFF162224},
        ColourCase{"appBarForeground", 0xFFFFFFFF, 0xFFE7EDED},
        ColourCase{"card", 0xFFF4FAFB, 0xFF162224},
        ColourCase{"filledButtonBackground", 0xFFF8A911, 0xFFF8A911},
        ColourCase{"filledButtonForeground", 0xFF3A2708, 0xFF3A2708},
        ColourCase{"outlinedButtonForeground", 0xFF0D5257, 0xFF80D4DB},
        ColourCase{"outlinedButtonBorder", 0xFF447A7C, 0xFF447A7C},
        ColourCase{"fieldFill", 0xFFFFFFFF, 0xFF162224},
        ColourCase{"fieldBorder", 0x59447A7C, 0x66447A7C},
        ColourCase{"fieldFocusedBorder", 0xFF0D5257, 0xFF80D4DB},
        ColourCase{"chipBackground", 0x0F0D5257, 0x0FFFFFFF},
        ColourCase{"chipBorder", 0x40447A7C, 0x40447A7C},
        ColourCase{"chipLabel", 0xFF333F48, 0xFFE7EDED},
        ColourCase{"okBackground", 0xFFE5F3EA, 0xFF1C3A28},
        ColourCase{"okForeground", 0xFF2F7A4F, 0xFF7FD9A0},
        ColourCase{"warnBackground", 0xFFFBEEE0, 0xFF3D2E12},
        ColourCase{"warnForeground", 0xFFB06A1C, 0xFFE3A94F},
        ColourCase{"dangerBackground", 0x1AB23B3B, 0xFF3A1C1C},
        ColourCase{"dangerForeground", 0xFFB23B3B, 0xFFE38080}),
    [](const auto& info) { return std::string(info.param.property); });

TEST(ThemeFonts, ShippedFamiliesAreAvailable) {
  // The fonts have to be loaded before the family list is read.
  loadFonts();
  QStringList families = QFontDatabase::families();
  for (const char* family : {"Inter", "Poppins", "Material Icons", "Material Icons Outlined"}) {
    EXPECT_TRUE(families.contains(QString::fromUtf8(family))) << family;
  }
  // QFont::family returns the requested name even when no such font is installed, so these checks
  // cover only the choice of family; the list above shows the fonts are really there.
  Theme theme(nullptr);
  EXPECT_EQ(theme.headlineSmall().family(), "Poppins");
  EXPECT_EQ(theme.headlineSmall().weight(), QFont::DemiBold);
  EXPECT_EQ(theme.titleLarge().family(), "Poppins");
  EXPECT_EQ(theme.titleMedium().family(), "Inter");
  // pixelSize is -1 for a font sized in points, so this also holds the title to a size in pixels.
  EXPECT_EQ(theme.appBarTitle().pixelSize(), 19);
}

}  // namespace
}  // namespace dzr::theme
