// The process-wide values: set-once client, change-only notifications, and published actions
// that only their owner can withdraw.

#include <stdexcept>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"

namespace dzr::app {
namespace {

TEST(AppGlobals, TheClientIsSetOnce) {
  AppGlobals globals;
  // Reading the client before it is set throws; there is no null to test for.
  EXPECT_THROW(globals.client(), std::logic_error);
  globals.setClient(std::make_unique<client::Client>(QUrl("http://127.0.0.1:1/")));
  try {
    globals.setClient(std::make_unique<client::Client>(QUrl("http://127.0.0.1:2/")));
    // FAIL() records the failure and returns, so it cannot be mistaken for the exception expected
    // below.
    FAIL() << "a second client was accepted";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("client"), std::string::npos);
  }
}

TEST(AppGlobals, TheNewestInstanceIsCurrentUntilItGoes) {
  // Kept as a reference so that the last check compares addresses: the same object must come back
  // once inner is destroyed.
  AppGlobals& outer = AppGlobals::current();
  {
    AppGlobals inner;
    EXPECT_EQ(&AppGlobals::current(), &inner);
  }
  EXPECT_EQ(&AppGlobals::current(), &outer);
}

TEST(AppGlobals, SelectedLocationNotifiesOnlyOnChange) {
  AppGlobals globals;
  QSignalSpy changes(&globals, &AppGlobals::selectedLocationIdChanged);
  globals.setSelectedLocationId(7);
  globals.setSelectedLocationId(7);
  // The QVariant setter goes through the same change check, so three writes of 7 give one signal.
  globals.setSelectedLocationIdValue(QVariant(qint64(7)));
  EXPECT_EQ(changes.count(), 1);
  // An invalid QVariant clears the selection, which is the second change.
  globals.setSelectedLocationIdValue(QVariant());
  EXPECT_EQ(globals.selectedLocationId(), std::nullopt);
  EXPECT_TRUE(globals.selectedLocationIdValue().isNull());
  EXPECT_EQ(changes.count(), 2);
}

TEST(AppGlobals, OnlyTheOwnerWithdrawsItsPublishedAction) {
  AppGlobals globals;
  // Plain objects are enough, as the owners serve only as identities to publish and withdraw with.
  QObject oldGate, newGate, shell;
  int shown = 0;
  int tab = -1;
  EXPECT_FALSE(globals.forceShowLoginScreen());
  EXPECT_FALSE(globals.switchTab(10));

  globals.publishForceShowLoginScreen(&oldGate, [&] { shown = 1; });
  // A second publish replaces the first action, so only the new gate's lambda runs below.
  globals.publishForceShowLoginScreen(&newGate, [&] { shown = 2; });
  globals.withdrawForceShowLoginScreen(&oldGate);  // a late disposal of the old gate
  EXPECT_TRUE(globals.forceShowLoginScreen());
  EXPECT_EQ(shown, 2);
  globals.withdrawForceShowLoginScreen(&newGate);
  EXPECT_FALSE(globals.forceShowLoginScreen());

  globals.publishSwitchTabHook(&shell, [&](int index) { tab = index; });
  EXPECT_TRUE(globals.switchTab(10));
  EXPECT_EQ(tab, 10);
  // This object never published the hook, so its withdrawal must leave the shell's in place.
  globals.withdrawSwitchTabHook(&oldGate);
  EXPECT_TRUE(globals.hasSwitchTabHook());
  globals.withdrawSwitchTabHook(&shell);
  EXPECT_FALSE(globals.hasSwitchTabHook());
}

TEST(AppGlobals, OfflineOrASignInToRenewMakesTheFieldsReadOnlyAndSaysWhy) {
  // In the last row both flags are set and the sign-in text wins over the offline one.
  const struct {
    bool offline, signInNeeded, readOnly;
    const char* why;
  } cases[] = {
      {false, false, false, ""},
      {true, false, true, "Offline: wijzigen kan weer zodra de verbinding terug is."},
      {false, true, true, "Log opnieuw in om te wijzigen en te versturen."},
      {true, true, true, "Log opnieuw in om te wijzigen en te versturen."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offline << c.signInNeeded);
    // Fresh for each case, so both flags start false and the spy counts from zero.
    AppGlobals globals;
    QSignalSpy changes(&globals, &AppGlobals::offlineChanged);
    globals.setOffline(c.offline);
    globals.setSignInNeeded(c.signInNeeded);
    globals.setOffline(c.offline);  // no news: not announced again
    // Both flags report through offlineChanged, one signal for each that turns true: 2 in the last
    // case, 0 in the first.
    EXPECT_EQ(changes.count(), int(c.offline) + int(c.signInNeeded));
    EXPECT_EQ(globals.readOnly(), c.readOnly);
    EXPECT_EQ(globals.readOnlyText(), QString::fromUtf8(c.why));
  }
}

}  // namespace
}  // namespace dzr::app
