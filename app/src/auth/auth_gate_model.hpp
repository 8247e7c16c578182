#pragma once
// The state behind the auth gate, the home of the application: it resumes with a stored ID
// token or offers the login card, and after a sign-in registers the user with the server, lets
// the server promote the first user, loads the user's rights into the process-wide access and
// shows the shell. Its action that brings back the login card is published for sign-out.
//
// When the server cannot be reached (as opposed to refusing the token), a token that has not
// run out opens the shell offline as the user who signed in last with it (offline/last_user.hpp),
// and the sign-in with the server is tried again with a growing pause until it completes
// silently; a refusal then signs out as at start. A token that runs out while the server
// cannot be reached leaves the pages readable and sends nothing (AppGlobals::signInNeeded)
// until the user signs in again.

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QTimer>
#include <chrono>

#include "auth/zitadel_auth_service.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::auth {

class AuthGateModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  /// The busy face: a start-up check or a sign-in is under way.
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  /// The shell's face: a user is signed in.
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
  /// "Inloggen mislukt: " + the friendly text of the last failure; empty when there is none.
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

 public:
  enum class Face { busy, loginCard, shell };

  /// From QML the gate starts once the component is complete; from C++ call start().
  explicit AuthGateModel(QObject* parent = nullptr);
  AuthGateModel(std::unique_ptr<ZitadelAuthService> service, QObject* parent = nullptr);
  ~AuthGateModel() override;

  Face face() const;
  bool busy() const { return busy_; }
  bool signedIn() const { return !busy_ && user_.has_value(); }
  QString errorText() const;
  bool hasError() const { return static_cast<bool>(error_); }
  const std::optional<AppUser>& user() const { return user_; }
  ZitadelAuthService& authService() const { return *authService_; }

  /// Resumes with the stored token, or ends on the login card.
  Q_INVOKABLE void start();
  /// The login button.
  Q_INVOKABLE void login();

  void classBegin() override {}
  void componentComplete() override { start(); }

 Q_SIGNALS:
  void changed();

 private:
  void finishStart();
  void fail(std::exception_ptr error);
  /// Registers the user with the server, then loadAccessAndEnter(); onFailure when the server
  /// does not take the token.
  void completeLogin(const QString& idToken, std::function<void(std::exception_ptr)> onFailure);
  void loadAccessAndEnter(const AppUser& user);
  void showLoginCard();
  /// The server could not be reached with idToken: opens the shell offline as the last user,
  /// else onFailure(error).
  void enterOfflineOr(const QString& idToken, std::exception_ptr error,
                      std::function<void(std::exception_ptr)> onFailure);
  /// The shell is open offline: the sign-in with the server, tried until it completes.
  void completeSignInLater();
  /// Keeps who signed in for a start without the server, and watches the token's end.
  void signedInWith(const AppUser& user, const std::optional<MyAccess>& access);
  /// The token has run out while the server cannot be reached: nothing more is sent.
  void checkTokenEnd();

  std::unique_ptr<ZitadelAuthService> authService_;
  std::optional<AppUser> user_;
  bool busy_ = true;
  std::exception_ptr error_;
  /// The token the shell was opened with, its server sign-in still to complete when
  /// signInPending_.
  QString idToken_;
  bool signInPending_ = false;
  QTimer signInRetry_;
  std::chrono::milliseconds signInPause_;
  QTimer tokenEnd_;
};

}  // namespace dzr::auth
