#include "auth/auth_gate_model.hpp"

#include "app/app_globals.hpp"
#include "auth/token_store.hpp"
#include "common/friendly_error.hpp"
#include "dzr/client/client.hpp"
#include "offline/offline_key.hpp"

namespace dzr::auth {

using client::whenDone;

AuthGateModel::AuthGateModel(QObject* parent)
    : AuthGateModel(std::make_unique<ZitadelAuthService>(), parent) {}

AuthGateModel::AuthGateModel(std::unique_ptr<ZitadelAuthService> service, QObject* parent)
    : QObject(parent), authService_(std::move(service)) {
  app::AppGlobals::current().publishForceShowLoginScreen(this, [this] { showLoginCard(); });
}

AuthGateModel::~AuthGateModel() {
  app::AppGlobals::current().withdrawForceShowLoginScreen(this);
}

AuthGateModel::Face AuthGateModel::face() const {
  if (busy_) return Face::busy;
  return user_ ? Face::shell : Face::loginCard;
}

QString AuthGateModel::errorText() const {
  if (!error_) return {};
  return QStringLiteral("Inloggen mislukt: ") + app::friendlyError(error_);
}

void AuthGateModel::showLoginCard() {
  // The last failure stays: sign-out from the shell never has one.
  user_.reset();
  busy_ = false;
  Q_EMIT changed();
}

void AuthGateModel::fail(std::exception_ptr error) {
  error_ = error;
  busy_ = false;
  Q_EMIT changed();
}

void AuthGateModel::start() {
  busy_ = true;
  error_ = nullptr;
  Q_EMIT changed();
  whenDone(
      TokenStore::instance().read(), this,
      [this](std::optional<QString> token) {
        if (!token) {
          finishStart();
          return;
        }
        completeLogin(*token, [this](std::exception_ptr) {
          // A token the server no longer takes (expired, say) quietly means signed out.
          whenDone(
              authService_->logout(), this, [this] { finishStart(); },
              [this](std::exception_ptr error) { fail(error); });
        });
      },
      [this](std::exception_ptr error) { fail(error); });
}

void AuthGateModel::finishStart() {
  whenDone(
      authService_->init(), this,
      [this](std::optional<Credential> credential) {
        if (credential) {
          completeLogin(credential->idToken, [this](std::exception_ptr error) { fail(error); });
          return;
        }
        busy_ = false;
        Q_EMIT changed();
      },
      [this](std::exception_ptr error) { fail(error); });
}

void AuthGateModel::login() {
  if (busy_) return;  // one sign-in at a time
  busy_ = true;
  error_ = nullptr;
  Q_EMIT changed();
  whenDone(
      authService_->login(), this,
      [this](std::optional<Credential> credential) {
        if (!credential) {
          busy_ = false;
          Q_EMIT changed();
          return;
        }
        completeLogin(credential->idToken, [this](std::exception_ptr error) { fail(error); });
      },
      [this](std::exception_ptr error) { fail(error); });
}

void AuthGateModel::completeLogin(const QString& idToken,
                                  std::function<void(std::exception_ptr)> onFailure) {
  auto& client = app::AppGlobals::current().client();
  whenDone(
      client.auth.loginWithZitadelToken(idToken.toStdString()), this,
      [this, &client](AppUser user) {
        // Whether the server promotes this user is its own decision; a refusal changes nothing.
        whenDone(
            client.auth.bootstrapSuperadmin(), this, [this, user] { loadAccessAndEnter(user); },
            [this, user](std::exception_ptr) { loadAccessAndEnter(user); });
      },
      std::move(onFailure));
}

void AuthGateModel::loadAccessAndEnter(const AppUser& user) {
  auto& globals = app::AppGlobals::current();
  globals.setCurrentUser(user);
  const auto enter = [this, user](std::optional<MyAccess> access) {
    app::AppGlobals::current().setCurrentAccess(std::move(access));
    user_ = user;
    busy_ = false;
    Q_EMIT changed();
  };
  // Without its rights the user still gets the shell, with only what needs no permission. The
  // key of the user's offline files is open before any page loads (without secure storage,
  // pages keep nothing).
  const auto loadAccess = [this, enter] {
    whenDone(
        app::AppGlobals::current().client().auth.myAccess(), this,
        [enter](MyAccess access) { enter(access); },
        [enter](std::exception_ptr) { enter(std::nullopt); });
  };
  if (!user.id) {
    loadAccess();
    return;
  }
  whenDone(
      offline::OfflineKeys::instance().open(*user.id), this, [loadAccess](bool) { loadAccess(); },
      [loadAccess](std::exception_ptr) { loadAccess(); });
}

}  // namespace dzr::auth
