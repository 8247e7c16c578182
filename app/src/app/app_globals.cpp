/*
 * Holds the state that pages, the auth gate and the offline queue share, and tells listeners when
 * it changes. The state setters store the new value before they emit, so a slot that reads back
 * sees it. The offline queue hangs on this: it is connected to the user and rights signals, and is
 * called directly once a needed sign-in is done. Actions published by other objects are kept with
 * their owner's address and run on the caller's stack.
 */
#include "app/app_globals.hpp"

#include <stdexcept>

#include <QQmlEngine>

#include "offline/offline_actions.hpp"
#include "offline/offline_key.hpp"
#include "update/update_checker.hpp"

namespace dzr::app {

namespace {
AppGlobals* currentInstance = nullptr;

// Decides whether setCurrentAccess() signals. Locations are compared position by position, so the
// same rights listed for locations 1, 2 and then 2, 1 count as a change.
bool sameAccess(const std::optional<MyAccess>& a, const std::optional<MyAccess>& b) {
  if (!a || !b) return !a && !b;
  if (a->superadmin != b->superadmin ||
      a->crossLocationPermissions != b->crossLocationPermissions ||
      a->locationPermissions.size() != b->locationPermissions.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a->locationPermissions.size(); ++i) {
    const LocationPermissionSet& x = a->locationPermissions[i];
    const LocationPermissionSet& y = b->locationPermissions[i];
    if (x.locationId != y.locationId || x.permissions != y.permissions) return false;
  }
  return true;
}
}  // namespace

// While offlineActions_ is built, current() still answers with the previous instance, and the
// user, rights and flags declared after it are not constructed yet: its constructor must not read
// them through the reference.
AppGlobals::AppGlobals()
    : previous_(currentInstance),
      offlineActions_(std::make_unique<offline::OfflineActions>(*this, offline::queuePath())) {
  currentInstance = this;
  connect(this, &AppGlobals::currentUserChanged, offlineActions_.get(),
          &offline::OfflineActions::userChanged);
  // The rights arrive once the user's key is open: a queue kept from before goes out then.
  connect(this, &AppGlobals::currentAccessChanged, offlineActions_.get(),
          &offline::OfflineActions::userReady);
}

AppGlobals::~AppGlobals() {
  // An instance that is not the newest leaves the pointer alone, so the newer one stays current.
  if (currentInstance == this) currentInstance = previous_;
}

void AppGlobals::setOffline(bool offline) {
  if (offline_ == offline) return;
  offline_ = offline;
  Q_EMIT offlineChanged();
}

void AppGlobals::setSignInNeeded(bool needed) {
  // This return also ends a loop: AuthGateModel::checkTokenEnd() runs on offlineChanged and may
  // call this again with the same value.
  if (signInNeeded_ == needed) return;
  signInNeeded_ = needed;
  Q_EMIT offlineChanged();
  if (!needed) offlineActions_->userReady();  // what waited for the sign-in goes out now
}

QString AppGlobals::readOnlyText() const {
  // Tested first because both flags can be set, and then a returning connection alone does not
  // make the pages writable.
  if (signInNeeded_) return QStringLiteral("Log opnieuw in om te wijzigen en te versturen.");
  if (offline_) return QStringLiteral("Offline: wijzigen kan weer zodra de verbinding terug is.");
  return {};
}

AppGlobals& AppGlobals::current() {
  if (!currentInstance) throw std::logic_error("no AppGlobals exists");
  return *currentInstance;
}

AppGlobals* AppGlobalsForeign::create(QQmlEngine*, QJSEngine*) {
  AppGlobals* globals = &AppGlobals::current();
  // Without this the QML engine would own the singleton and delete it along with itself.
  QJSEngine::setObjectOwnership(globals, QJSEngine::CppOwnership);
  return globals;
}

dzr::client::Client& AppGlobals::client() const {
  if (!client_) throw std::logic_error("client has not been set");
  return *client_;
}

void AppGlobals::setClient(std::unique_ptr<dzr::client::Client> client) {
  // Replacing the client would leave references handed out by client() dangling.
  if (client_) throw std::logic_error("client has already been set");
  client_ = std::move(client);
  offlineActions_->setClient(client_.get());
}

QObject* AppGlobals::offlineActionsObject() const {
  return offlineActions_.get();
}

update::UpdateChecker& AppGlobals::updates() {
  // Built on first use, so a checker set before then wins and the default one is not made at all.
  if (!updates_)
    updates_ = std::make_unique<update::UpdateChecker>(update::builtInUpdateSettings());
  return *updates_;
}

void AppGlobals::setUpdateChecker(std::unique_ptr<update::UpdateChecker> checker) {
  updates_ = std::move(checker);
}

void AppGlobals::setSelectedLocationId(std::optional<std::int64_t> id) {
  if (selectedLocationId_ == id) return;
  selectedLocationId_ = id;
  Q_EMIT selectedLocationIdChanged();
}

void AppGlobals::setCurrentUser(std::optional<AppUser> user) {
  // Not compared with the user held: signing in again as the same user signals too.
  currentUser_ = std::move(user);
  Q_EMIT currentUserChanged();
}

void AppGlobals::setCurrentAccess(std::optional<MyAccess> access) {
  // Equal rights stay silent, so they do not wake the offline queue either.
  if (sameAccess(access, currentAccess_)) return;
  currentAccess_ = std::move(access);
  Q_EMIT currentAccessChanged();
}

void AppGlobals::publishForceShowLoginScreen(const QObject* owner, std::function<void()> action) {
  forceShowLoginScreen_ = {owner, std::move(action)};
}

void AppGlobals::withdrawForceShowLoginScreen(const QObject* owner) {
  // The owner serves as an address to compare and is not dereferenced.
  if (forceShowLoginScreen_.owner == owner) forceShowLoginScreen_ = {};
}

bool AppGlobals::forceShowLoginScreen() const {
  if (!forceShowLoginScreen_.action) return false;
  forceShowLoginScreen_.action();
  return true;
}

void AppGlobals::publishSwitchTabHook(const QObject* owner, std::function<void(int)> action) {
  switchTabHook_ = {owner, std::move(action)};
}

void AppGlobals::withdrawSwitchTabHook(const QObject* owner) {
  if (switchTabHook_.owner == owner) switchTabHook_ = {};
}

bool AppGlobals::switchTab(int index) const {
  if (!switchTabHook_.action) return false;
  switchTabHook_.action(index);
  return true;
}

QString AppGlobals::currentUserName() const {
  return currentUser_ ? QString::fromStdString(currentUser_->name) : QString();
}

QString AppGlobals::currentUserEmail() const {
  return currentUser_ ? QString::fromStdString(currentUser_->email) : QString();
}

QVariant AppGlobals::selectedLocationIdValue() const {
  // std::int64_t is long on some platforms and qint64 is long long; the cast gives the variant one
  // type everywhere.
  return selectedLocationId_ ? QVariant::fromValue(static_cast<qint64>(*selectedLocationId_))
                             : QVariant();
}

void AppGlobals::setSelectedLocationIdValue(const QVariant& id) {
  // Both null and undefined from QML clear the selection.
  if (id.isNull() || !id.isValid()) {
    setSelectedLocationId(std::nullopt);
  } else {
    setSelectedLocationId(id.toLongLong());
  }
}

}  // namespace dzr::app
