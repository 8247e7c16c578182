/*
 * Takes the user from a token to the shell and decides which face is shown: busy, login card or
 * shell. A stored token, one from the sign-in service at start, or a fresh login all go through
 * completeLogin(), which asks the server, loads the rights and enters. When the server cannot be
 * reached, the last user may enter from the stored record, and a timer repeats the sign-in behind
 * the open shell. A second timer watches the token's end. user_, busy_, idToken_ and
 * signInPending_ tie these paths together, and the results are published through AppGlobals.
 */
#include "auth/auth_gate_model.hpp"

#include <algorithm>

#include "app/app_globals.hpp"
#include "auth/token_claims.hpp"
#include "auth/token_store.hpp"
#include "common/friendly_error.hpp"
#include "dzr/client/client.hpp"
#include "dzr/client/errors.hpp"
#include "location/location_bound_model.hpp"
#include "offline/last_user.hpp"
#include "offline/offline_key.hpp"

namespace dzr::auth {

using client::whenDone;

namespace {

// The pause before the next sign-in attempt while the server cannot be reached; it doubles
// with each failure up to the longest.
constexpr std::chrono::milliseconds kFirstSignInPause{1000};
constexpr std::chrono::milliseconds kLongestSignInPause{30000};
// The token's end is looked at again at least this often (a timer holds no more than ~24 days).
constexpr qint64 kLongestEndWaitMs = 24LL * 3600 * 1000;

/// The server refused the sign-in itself (as opposed to failing or not being reached).
bool refused(const std::exception_ptr& error) {
  try {
    // Rethrowing a null pointer is undefined, so an absent error skips to the false below.
    if (error) std::rethrow_exception(error);
  } catch (const client::ClientError& failure) {
    // Other kinds count as passing trouble, after which completeSignInLater() tries again.
    return failure.kind() == client::ErrorKind::appException ||
           failure.kind() == client::ErrorKind::unauthorized ||
           failure.kind() == client::ErrorKind::forbidden;
  } catch (...) {
  }
  return false;
}

}  // namespace

AuthGateModel::AuthGateModel(QObject* parent)
    : AuthGateModel(std::make_unique<ZitadelAuthService>(), parent) {}

// Needs a live AppGlobals, since current() throws without one.
AuthGateModel::AuthGateModel(std::unique_ptr<ZitadelAuthService> service, QObject* parent)
    : QObject(parent), authService_(std::move(service)), signInPause_(kFirstSignInPause) {
  auto& globals = app::AppGlobals::current();
  globals.publishForceShowLoginScreen(this, [this] { showLoginCard(); });
  signInRetry_.setSingleShot(true);
  connect(&signInRetry_, &QTimer::timeout, this, &AuthGateModel::completeSignInLater);
  tokenEnd_.setSingleShot(true);
  connect(&tokenEnd_, &QTimer::timeout, this, &AuthGateModel::checkTokenEnd);
  // A token may end while the server still answers, which has no effect then; losing the
  // connection later must bring the check back.
  connect(&globals, &app::AppGlobals::offlineChanged, this, &AuthGateModel::checkTokenEnd);
}

AuthGateModel::~AuthGateModel() {
  // AppGlobals has to outlive the gate: current() would throw here, and an exception leaving a
  // destructor ends the program.
  app::AppGlobals::current().withdrawForceShowLoginScreen(this);
}

AuthGateModel::Face AuthGateModel::face() const {
  // Busy wins over a user already set. The background sign-in leaves busy_ alone, so the shell
  // stays visible during it.
  if (busy_) return Face::busy;
  return user_ ? Face::shell : Face::loginCard;
}

QString AuthGateModel::errorText() const {
  if (!error_) return {};
  return QStringLiteral("Inloggen mislukt: ") + app::friendlyError(error_);
}

// Changes the gate's own state and neither logs out at the service nor clears the user held in
// AppGlobals.
void AuthGateModel::showLoginCard() {
  // The last failure stays: sign-out from the shell never has one.
  user_.reset();
  busy_ = false;
  idToken_.clear();
  // An answer to a background sign-in still on its way finds this false and is dropped.
  signInPending_ = false;
  signInRetry_.stop();
  tokenEnd_.stop();
  // Comes after user_ is emptied: the signal runs checkTokenEnd(), which offline would find the
  // ended token and set the flag again.
  app::AppGlobals::current().setSignInNeeded(false);
  Q_EMIT changed();
}

void AuthGateModel::fail(std::exception_ptr error) {
  error_ = error;
  busy_ = false;
  Q_EMIT changed();
}

// Tries the stored token first. If that fails, the service is logged out before finishStart() asks
// it for a credential, and the token's own error is not shown.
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
        // No credential and no error: the login card appears without a message.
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
        // The sign-in ended without a credential and without an error, so the card returns
        // silently.
        if (!credential) {
          busy_ = false;
          Q_EMIT changed();
          return;
        }
        completeLogin(credential->idToken, [this](std::exception_ptr error) { fail(error); });
      },
      [this](std::exception_ptr error) { fail(error); });
}

// The caller's onFailure decides what a failed sign-in means: start() logs out and goes on, the
// others show the error. It is also called when the server is unreachable and the offline entry is
// not possible.
void AuthGateModel::completeLogin(const QString& idToken,
                                  std::function<void(std::exception_ptr)> onFailure) {
  auto& client = app::AppGlobals::current().client();
  whenDone(
      client.auth.loginWithZitadelToken(idToken.toStdString()), this,
      [this, &client, idToken](AppUser user) {
        // Kept from here on because signedInWith() and checkTokenEnd() read the claims from it.
        idToken_ = idToken;
        signInPending_ = false;
        // Whether the server promotes this user is its own decision; a refusal changes nothing.
        whenDone(
            client.auth.bootstrapSuperadmin(), this, [this, user] { loadAccessAndEnter(user); },
            [this, user](std::exception_ptr) { loadAccessAndEnter(user); });
      },
      [this, idToken, onFailure = std::move(onFailure)](std::exception_ptr error) {
        if (!location::serverUnreachable(error)) {
          onFailure(error);
          return;
        }
        enterOfflineOr(idToken, error, onFailure);
      });
}

// Entry without the server needs a readable token that is still valid, a known last user, that
// user's opened key, and a stored record with the token's subject. If one is lacking, onFailure
// gets the original connection error.
void AuthGateModel::enterOfflineOr(const QString& idToken, std::exception_ptr error,
                                   std::function<void(std::exception_ptr)> onFailure) {
  const auto claims = tokenClaims(idToken);
  const auto userId = offline::lastUserId(offline::lastUserPath());
  if (!claims || !stillValid(*claims) || !userId) {
    onFailure(error);
    return;
  }
  whenDone(
      offline::OfflineKeys::instance().open(*userId), this,
      [this, idToken, error, onFailure, subject = claims->subject, userId = *userId](bool opened) {
        const auto last =
            opened ? offline::loadLastUser(offline::lastUserPath(),
                                           offline::OfflineKeys::instance().keyFor(userId), userId)
                   : std::nullopt;
        // Only the person who signed in last with this provider account gets their pages.
        if (!last || last->subject != subject) {
          onFailure(error);
          return;
        }
        auto& globals = app::AppGlobals::current();
        globals.setCurrentUser(last->user);
        globals.setCurrentAccess(last->access);
        globals.setSignInNeeded(false);
        // The signal from this call finds busy_ still set, so checkTokenEnd() does nothing yet; it
        // is called again below once the user is in.
        globals.setOffline(true);
        idToken_ = idToken;
        signInPending_ = true;
        signInPause_ = kFirstSignInPause;
        signInRetry_.start(signInPause_);
        user_ = last->user;
        busy_ = false;
        error_ = nullptr;
        Q_EMIT changed();
        checkTokenEnd();
      },
      [onFailure, error](std::exception_ptr) { onFailure(error); });
}

void AuthGateModel::completeSignInLater() {
  auto& globals = app::AppGlobals::current();
  // Ends the retries once the user has left or the token has run out.
  if (!signInPending_ || !user_ || globals.signInNeeded()) return;
  const std::optional<std::int64_t> shownUser = user_->id;
  auto& client = globals.client();
  whenDone(
      client.auth.loginWithZitadelToken(idToken_.toStdString()), this,
      [this, &client, shownUser](AppUser user) {
        if (!signInPending_) return;
        signInPending_ = false;
        // The token belongs to someone other than the user whose pages are open, so nothing of the
        // new user is published.
        if (user.id != shownUser) {
          whenDone(
              authService_->logout(), this, [] {}, [](std::exception_ptr) {});
          return;
        }
        const auto finish = [this, user](std::optional<MyAccess> access) {
          auto& globals = app::AppGlobals::current();
          if (!user_ || user_->id != user.id) return;  // signed out meanwhile
          globals.setCurrentUser(user);
          // Failed loading keeps the rights from the offline record, unlike loadAccessAndEnter(),
          // which clears them.
          if (access) globals.setCurrentAccess(access);
          // Goes last of the three, so listeners that react to being online already find the
          // confirmed user and rights.
          globals.setOffline(false);
          user_ = user;
          Q_EMIT changed();
          // Passes the rights now held rather than the answer, so a failed load does not overwrite
          // the stored ones with nothing.
          signedInWith(user, globals.currentAccess());
        };
        const auto loadAccess = [this, &client, finish] {
          whenDone(
              client.auth.myAccess(), this, [finish](MyAccess access) { finish(access); },
              [finish](std::exception_ptr) { finish(std::nullopt); });
        };
        whenDone(client.auth.bootstrapSuperadmin(), this, loadAccess,
                 [loadAccess](std::exception_ptr) { loadAccess(); });
      },
      [this](std::exception_ptr error) {
        if (!signInPending_) return;
        if (!refused(error)) {
          // The pause is used before it is doubled. With the first wait from enterOfflineOr() the
          // waits are 1, 1, 2, 4, 8, 16 and then 30 seconds, as 32 is cut to 30.
          signInRetry_.start(signInPause_);
          signInPause_ = std::min(signInPause_ * 2, kLongestSignInPause);
          return;
        }
        // The server does not take the token: signed out, as at start.
        signInPending_ = false;
        whenDone(
            authService_->logout(), this, [] {}, [](std::exception_ptr) {});
      });
}

// Writes the record that enterOfflineOr() reads at a later start; the subject ties it to the
// provider account. Needs idToken_ to be set already.
void AuthGateModel::signedInWith(const AppUser& user, const std::optional<MyAccess>& access) {
  const auto claims = tokenClaims(idToken_);
  if (user.id && claims) {
    offline::storeLastUser(offline::lastUserPath(),
                           offline::OfflineKeys::instance().keyFor(*user.id),
                           {.user = user, .access = access, .subject = claims->subject});
  }
  checkTokenEnd();
}

void AuthGateModel::checkTokenEnd() {
  if (!user_ || busy_) return;
  const auto claims = tokenClaims(idToken_);
  // Without a readable end the token is not timed and no new sign-in is asked for.
  if (!claims || !claims->expiresAt.isValid()) return;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  if (now < claims->expiresAt) {
    // The extra millisecond puts the wake-up past the end. One hour left gives 3,600,001 ms; 30
    // days would be 2,592,000,000 ms, too much for an int, so the timer waits 86,400,000 ms and
    // looks again.
    tokenEnd_.start(static_cast<int>(
        std::clamp(now.msecsTo(claims->expiresAt) + 1, qint64{0}, kLongestEndWaitMs)));
    return;
  }
  // While the server answers, it decides what an ended token means.
  auto& globals = app::AppGlobals::current();
  if (!globals.offline() && !signInPending_) return;
  // Further attempts would send a token that has ended.
  signInRetry_.stop();
  globals.setSignInNeeded(true);
}

void AuthGateModel::loadAccessAndEnter(const AppUser& user) {
  auto& globals = app::AppGlobals::current();
  globals.setCurrentUser(user);
  const auto enter = [this, user](std::optional<MyAccess> access) {
    auto& globals = app::AppGlobals::current();
    // An empty value replaces whatever an earlier user left behind.
    globals.setCurrentAccess(std::move(access));
    globals.setSignInNeeded(false);
    user_ = user;
    busy_ = false;
    Q_EMIT changed();
    // Has to follow user_ and busy_, because checkTokenEnd() returns early until both are settled.
    signedInWith(user, globals.currentAccess());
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
  // The key is opened by user id, so without one the rights are loaded directly.
  if (!user.id) {
    loadAccess();
    return;
  }
  whenDone(
      offline::OfflineKeys::instance().open(*user.id), this, [loadAccess](bool) { loadAccess(); },
      [loadAccess](std::exception_ptr) { loadAccess(); });
}

}  // namespace dzr::auth
