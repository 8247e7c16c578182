/*
 * Asks for the signed-in user's rights on a timer and on request, and hands each answer to the
 * globals, with asking_ and askAgain_ keeping questions from overlapping.
 */
#include "shell/access_follower.hpp"

#include "app/app_globals.hpp"
#include "dzr/client/future.hpp"

namespace dzr::shell {

AccessFollower::AccessFollower(app::AppGlobals& globals, std::chrono::milliseconds pollInterval,
                               QObject* parent)
    : QObject(parent), globals_(globals) {
  connect(&globals_, &app::AppGlobals::accessCheckWanted, this, &AccessFollower::check);
  poll_.setInterval(pollInterval);
  connect(&poll_, &QTimer::timeout, this, &AccessFollower::check);
  poll_.start();
}

void AccessFollower::check() {
  if (!globals_.hasClient() || !globals_.hasCurrentUser()) return;
  if (asking_) {
    // Several requests during one question collapse into a single follow-up.
    askAgain_ = true;
    return;
  }
  asking_ = true;
  // Success and failure both end here; if asking_ stayed true, no later check would ask again.
  const auto done = [this] {
    asking_ = false;
    poll_.start();  // the next poll a full interval after this answer
    if (askAgain_) {
      askAgain_ = false;
      check();
    }
  };
  client::whenDone(
      globals_.client().auth.myAccess(), this,
      [this, done](MyAccess access) {
        globals_.setCurrentAccess(std::move(access));
        done();
      },
      [done](const std::exception_ptr&) { done(); });
}

}  // namespace dzr::shell
