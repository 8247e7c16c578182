#pragma once
// The values the whole process shares: the one RPC client, the signed-in user and their rights,
// the selected location, and the two actions that the auth gate and the shell publish for
// others (back to the login card, switch page).
//
// One AppGlobals lives in main() for the life of the process. Tests may create their own: the
// most recently created live instance is current(), and the one before it returns when it goes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QtQml/qqml.h>
#include <QObject>
#include <QVariant>

#include "common/typed_text_saves.hpp"
#include "dzr/client/client.hpp"
#include "dzr/protocol/models.hpp"

class QJSEngine;
class QQmlEngine;

namespace dzr::update {
class UpdateChecker;
}
namespace dzr::offline {
class OfflineActions;
}

namespace dzr::app {

class AppGlobals : public QObject {
  Q_OBJECT
  /// The selected location's id, null when none is selected yet.
  Q_PROPERTY(QVariant selectedLocationId READ selectedLocationIdValue WRITE
                 setSelectedLocationIdValue NOTIFY selectedLocationIdChanged)
  Q_PROPERTY(bool hasCurrentUser READ hasCurrentUser NOTIFY currentUserChanged)
  Q_PROPERTY(QString currentUserName READ currentUserName NOTIFY currentUserChanged)
  Q_PROPERTY(QString currentUserEmail READ currentUserEmail NOTIFY currentUserChanged)
  /// The server cannot be reached: the pages show their last load.
  Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
  /// The sign-in ran out while the server could not be reached: the pages stay readable and
  /// nothing is sent until the user signs in again.
  Q_PROPERTY(bool signInNeeded READ signInNeeded NOTIFY offlineChanged)
  /// Free-text fields and the dialogs that create records are read-only (offline, or a sign-in
  /// is needed); readOnlyText says why, empty while they are not.
  Q_PROPERTY(bool readOnly READ readOnly NOTIFY offlineChanged)
  Q_PROPERTY(QString readOnlyText READ readOnlyText NOTIFY offlineChanged)
  /// The state-setting taps waiting for the connection, and the refused ones.
  Q_PROPERTY(QObject* offlineActions READ offlineActionsObject CONSTANT)

 public:
  AppGlobals();
  ~AppGlobals() override;
  AppGlobals(const AppGlobals&) = delete;
  AppGlobals& operator=(const AppGlobals&) = delete;

  /// The current instance; there must be one.
  static AppGlobals& current();

  /// The RPC client; set once during start-up. Throws std::logic_error naming "client" when it
  /// is read before it was set or set a second time.
  dzr::client::Client& client() const;
  bool hasClient() const { return client_ != nullptr; }
  void setClient(std::unique_ptr<dzr::client::Client> client);

  /// The saves of fields that save as the user types; they outlive the page that typed them.
  TypedTextSaves& textSaves() { return textSaves_; }

  /// The taps that set a state, sent now or when the connection returns (offline/).
  offline::OfflineActions& offlineActions() { return *offlineActions_; }
  QObject* offlineActionsObject() const;

  /// The application update, with this build's settings unless one was set before.
  update::UpdateChecker& updates();
  void setUpdateChecker(std::unique_ptr<update::UpdateChecker> checker);

  std::optional<std::int64_t> selectedLocationId() const { return selectedLocationId_; }
  /// Listeners hear of it only when the value changes.
  void setSelectedLocationId(std::optional<std::int64_t> id);

  const std::optional<AppUser>& currentUser() const { return currentUser_; }
  void setCurrentUser(std::optional<AppUser> user);
  const std::optional<MyAccess>& currentAccess() const { return currentAccess_; }
  /// Listeners hear of it only when the rights differ from the ones held.
  void setCurrentAccess(std::optional<MyAccess> access);
  /// The server may have changed the user's rights (a live stream refused, a change event): the
  /// shell asks for them again (shell/access_follower.hpp).
  void checkAccess() { Q_EMIT accessCheckWanted(); }

  /// The auth gate's action that shows the login card. withdraw…() clears it only while it
  /// still belongs to owner, so a gate that goes late does not remove a newer gate's action.
  void publishForceShowLoginScreen(const QObject* owner, std::function<void()> action);
  void withdrawForceShowLoginScreen(const QObject* owner);
  /// Runs the action when one is published; false when none is.
  bool forceShowLoginScreen() const;

  /// The shell's page switch, by navigation index; published like forceShowLoginScreen.
  void publishSwitchTabHook(const QObject* owner, std::function<void(int)> action);
  void withdrawSwitchTabHook(const QObject* owner);
  bool hasSwitchTabHook() const { return static_cast<bool>(switchTabHook_.action); }
  Q_INVOKABLE bool switchTab(int index) const;

  bool offline() const { return offline_; }
  /// Set by the pages as their loads find the server or not, and by the auth gate.
  void setOffline(bool offline);
  bool signInNeeded() const { return signInNeeded_; }
  void setSignInNeeded(bool needed);
  bool readOnly() const { return offline_ || signInNeeded_; }
  QString readOnlyText() const;
  /// "Opnieuw inloggen" once the sign-in has run out: the login card (nothing is forgotten).
  Q_INVOKABLE void signInAgain() const { forceShowLoginScreen(); }

  bool hasCurrentUser() const { return currentUser_.has_value(); }
  QString currentUserName() const;
  QString currentUserEmail() const;
  QVariant selectedLocationIdValue() const;
  void setSelectedLocationIdValue(const QVariant& id);

 Q_SIGNALS:
  void selectedLocationIdChanged();
  void currentUserChanged();
  void currentAccessChanged();
  void accessCheckWanted();
  void offlineChanged();

 private:
  template <class Action>
  struct Published {
    const QObject* owner = nullptr;
    Action action;
  };

  AppGlobals* previous_ = nullptr;
  std::unique_ptr<dzr::client::Client> client_;
  TypedTextSaves textSaves_;
  std::unique_ptr<update::UpdateChecker> updates_;
  /// After client_: it goes first, with the answers it still waits for.
  std::unique_ptr<offline::OfflineActions> offlineActions_;
  std::optional<std::int64_t> selectedLocationId_;
  std::optional<AppUser> currentUser_;
  std::optional<MyAccess> currentAccess_;
  bool offline_ = false;
  bool signInNeeded_ = false;
  Published<std::function<void()>> forceShowLoginScreen_;
  Published<std::function<void(int)>> switchTabHook_;
};

/// QML's singleton AppGlobals is the current instance. Qt 6.4 would construct a fresh object for
/// a default-constructible singleton type itself; through a foreign wrapper it asks create().
struct AppGlobalsForeign {
  Q_GADGET
  QML_FOREIGN(AppGlobals)
  QML_NAMED_ELEMENT(AppGlobals)
  QML_SINGLETON

 public:
  static AppGlobals* create(QQmlEngine*, QJSEngine*);
};

}  // namespace dzr::app
