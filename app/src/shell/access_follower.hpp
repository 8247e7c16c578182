#pragma once
// Keeps the signed-in user's rights (AppGlobals::currentAccess) as the server has them, so that
// a role given or taken away while the user works shows in the navigation and the pages without
// signing in again.
//
// The server tells of most such changes on the live streams the pages hold: a stream of a
// location the user may no longer see ends with its refusal, and a role or assignment change
// raises a change event at its location. Pages pass both on as AppGlobals::checkAccess(), and
// the follower asks auth.myAccess at once. A right given at a location whose stream the user
// does not hold (a first role, say) raises nothing the client hears: for that the follower also
// asks every few seconds.
//
// One question at a time; one asked for meanwhile follows when it is in. A failed question
// keeps the rights as they were.

#include <chrono>

#include <QObject>
#include <QTimer>

namespace dzr::app {
class AppGlobals;
}

namespace dzr::shell {

class AccessFollower : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kPollInterval{4000};

  explicit AccessFollower(app::AppGlobals& globals,
                          std::chrono::milliseconds pollInterval = kPollInterval,
                          QObject* parent = nullptr);

  /// Asks the server for the rights now (or right after the question under way).
  void check();

 private:
  app::AppGlobals& globals_;
  QTimer poll_;
  bool asking_ = false;
  bool askAgain_ = false;
};

}  // namespace dzr::shell
