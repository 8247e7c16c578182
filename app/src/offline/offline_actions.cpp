/*
 * Sends queued taps one at a time, in order, and keeps each in the queue until its answer is in.
 * enqueue() stores a tap and calls pump(), which sends the first action without a refusal;
 * sentFirst() removes it, failedFirst() leaves, marks or removes it, and both pump again unless
 * the queue has to wait. sending_ guards against a second call under way. The queue can be closed
 * or changed during a call, so the callbacks look the action up again by value instead of holding
 * an index.
 */
#include "offline/offline_actions.hpp"

#include <algorithm>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"
#include "offline/offline_key.hpp"

namespace dzr::offline {

namespace json = boost::json;

namespace {

constexpr std::chrono::milliseconds kFirstRetryPause{1'000};
// Upper bound of the doubling in retryLater().
constexpr std::chrono::milliseconds kLongestRetryPause{30'000};

QString textOf(const json::value& value) {
  if (const json::string* text = value.if_string())
    return QString::fromUtf8(text->data(), text->size());
  return {};
}

/// The value a tap sets: the second argument of every state-setting method (status, done,
/// placed); of a claim or a pickup, the status it leads to.
json::value valueOf(const QueuedAction& action) {
  if (action.method == "lostFound.claim") return "claimed";
  if (action.method == "lostFound.pickup") return "pickedUp";
  const json::object& arguments = action.arguments.as_object();
  // The first name present wins: {"status": "issued"} gives "issued". Without any of them the null
  // below becomes an empty text in stateText().
  for (const char* name : {"status", "done", "placed"}) {
    if (const json::value* value = arguments.if_contains(name)) return *value;
  }
  return nullptr;
}

std::optional<dzr::AppException> refusalOf(const QueuedAction& action) {
  if (action.refusal.is_null()) return std::nullopt;
  try {
    return decodeAs<dzr::AppException>(action.refusal);
  } catch (const std::exception&) {
    // A stored refusal that cannot be decoded still counts as one, so it stays listed with a
    // general text and the user can settle it.
    return dzr::AppException{.message = "Niet verstuurd", .conflict = std::nullopt};
  }
}

}  // namespace

// Rethrows the error to look at its type. The gateway statuses 502, 503 and 504 count as not
// reached, so the tap waits and is tried again; a null error or another failure gives false and is
// handled as an answer.
bool unreachable(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const client::ClientError& failure) {
    return failure.kind() == client::ErrorKind::networkError ||
           failure.kind() == client::ErrorKind::methodStream || failure.statusCode() == 502 ||
           failure.statusCode() == 503 || failure.statusCode() == 504;
  } catch (...) {
  }
  return false;
}

QString stateText(std::string_view method, const json::value& value) {
  // Booleans become the words "true" and "false", so that one kind of text table serves both sorts
  // of value.
  const QString wire = value.is_bool()
                           ? (value.get_bool() ? QStringLiteral("true") : QStringLiteral("false"))
                           : textOf(value);
  const auto pick = [&wire](std::initializer_list<std::pair<const char*, const char*>> table) {
    for (const auto& [from, to] : table) {
      if (wire == QLatin1String(from)) return QString::fromUtf8(to);
    }
    // A value the table does not know is shown as it came, not as an empty text.
    return wire;
  };
  if (method == "booking.setKeyStatus") {
    return pick({{"notIssued", "Nog niet"}, {"issued", "Uitgegeven"}, {"returned", "Ingeleverd"}});
  }
  // Whatever is not "done", an empty value included, reads as not yet had.
  if (method == "booking.setLunchStatus" || method == "booking.setDinnerStatus") {
    return wire == QLatin1String("done") ? QStringLiteral("Gehad")
                                         : QStringLiteral("Nog niet gehad");
  }
  if (method == "booking.setSetupStatus" || method == "booking.setCleaningStatus") {
    return pick({{"notApplicable", "Niet nodig"},
                 {"todo", "Te doen"},
                 {"inProgress", "Bezig"},
                 {"done", "Klaar"}});
  }
  if (method == "booking.setInterimTidyDone") {
    return pick({{"true", "Weggehaald"}, {"false", "Nog niet weggehaald"}});
  }
  if (method == "booking.setSetupChecklistItemDone") {
    return pick({{"true", "Afgevinkt"}, {"false", "Niet afgevinkt"}});
  }
  if (method == "boxAgenda.setPlaced") {
    return pick({{"true", "Geplaatst"}, {"false", "Niet geplaatst"}});
  }
  if (method == "lostFound.claim" || method == "lostFound.pickup") {
    return pick({{"open", "Open"}, {"claimed", "Geclaimd"}, {"pickedUp", "Opgehaald"}});
  }
  return wire;
}

QString discardedLine(std::size_t count) {
  if (count == 0) return {};
  if (count == 1) return QStringLiteral("1 wijziging van een vorige gebruiker is niet verstuurd.");
  return QStringLiteral("%1 wijzigingen van een vorige gebruiker zijn niet verstuurd.").arg(count);
}

// A static local exists from its first use, so tap() and the constructor can both register without
// caring about initialisation order. The table is shared by all instances, and registering a
// method twice changes nothing.
std::map<std::string, OfflineActions::Sender, std::less<>>& OfflineActions::senders() {
  static std::map<std::string, Sender, std::less<>> table;
  return table;
}

OfflineActions::OfflineActions(app::AppGlobals& globals, QString path)
    : globals_(globals), path_(std::move(path)), retryPause_(kFirstRetryPause) {
  // Every method a queue may hold, also one queued before a restart.
  registerSender<api::booking::setKeyStatus>();
  registerSender<api::booking::setLunchStatus>();
  registerSender<api::booking::setDinnerStatus>();
  registerSender<api::booking::setCleaningStatus>();
  registerSender<api::booking::setSetupStatus>();
  registerSender<api::booking::setInterimTidyDone>();
  registerSender<api::booking::setSetupChecklistItemDone>();
  registerSender<api::boxAgenda::setPlaced>();
  registerSender<api::lostFound::claim>();
  registerSender<api::lostFound::pickup>();
  retry_.setSingleShot(true);
  // The timer leaves unreachable_ set: the retry is itself the test, and only a call that succeeds
  // clears the flag in sentFirst(). Rows therefore keep showing the queued values during the
  // attempt.
  connect(&retry_, &QTimer::timeout, this, [this] { pump(); });
}

OfflineActions::~OfflineActions() = default;

void OfflineActions::userChanged() {
  paused_ = false;
  unreachable_ = false;
  // Calls already under way carry the older number, by which failedFirst() tells a late 401 from
  // one that concerns this sign-in. sending_ is left alone, as the callback of such a call still
  // resets it.
  ++signIns_;
  liveTaps_.clear();
  const auto& user = globals_.currentUser();
  // The same user signing in again keeps the open queue. For nobody, or for someone else, it is
  // closed before ensureOpen() runs, so that no action of the earlier user is sent under the new
  // sign-in.
  if (!user || !user->id || (openFor_ && *openFor_ != *user->id)) {
    queue_.reset();
    openFor_.reset();
    Q_EMIT changed();
  }
  if (ensureOpen()) pump();
}

// Can be called at any time: an open queue of the current user returns true at once, and a key
// that is not there yet returns false without changing anything, so userReady() can try again
// later.
bool OfflineActions::ensureOpen() {
  const auto& user = globals_.currentUser();
  if (!user || !user->id) return false;
  if (openFor_ == *user->id && queue_) return true;
  QByteArray key = OfflineKeys::instance().keyFor(*user->id);
  if (key.isEmpty()) return false;
  queue_ = std::make_unique<ActionQueue>(path_, std::move(key), *user->id);
  openFor_ = *user->id;
  const ActionQueue::Opened opened = queue_->open();
  const QString line = discardedLine(opened.discarded);
  // Nothing discarded leaves an earlier line standing until the user dismisses it.
  if (line != discardedText_ && !line.isEmpty()) {
    discardedText_ = line;
    Q_EMIT discardedTextChanged();
  }
  Q_EMIT changed();
  return true;
}

// False means the tap was not stored, and tap() then sends it directly. After a successful append,
// pump() may well send an older action first, or none while a call is under way.
bool OfflineActions::enqueue(QueuedAction action) {
  if (!ensureOpen() || !queue_->append(std::move(action))) return false;
  Q_EMIT changed();
  pump();
  return true;
}

void OfflineActions::sendUnqueued(const QueuedAction& action) {
  // Without a client the lookup is skipped and ends in the same announcement as an unknown method.
  // Nothing is kept here, so a failure is final and is shown to the user.
  const auto sender = client_ ? senders().find(action.method) : senders().end();
  if (sender == senders().end()) {
    app::announceActionFailure(std::make_exception_ptr(
        client::ClientNetworkError("De wijziging kan nu niet worden verstuurd.")));
    return;
  }
  client::whenDone(
      sender->second(*client_, action, true), this,
      [this, method = QString::fromStdString(action.method)](json::value result) {
        Q_EMIT answered(method, result);
      },
      [](std::exception_ptr error) { app::announceActionFailure(error); });
}

void OfflineActions::setUnreachable(bool unreachable) {
  if (unreachable_ == unreachable) return;
  // held() also depends on paused_ and client_, so the flag can change without any effect on the
  // rows: with paused_ set, held() is true before and after, and no signal goes out.
  const bool wasHeld = held();
  unreachable_ = unreachable;
  // The rows show the queued values, or no longer.
  if (held() != wasHeld) Q_EMIT changed();
}

void OfflineActions::userReady() {
  if (ensureOpen()) pump();
}

void OfflineActions::connectionBack() {
  setUnreachable(false);
  // A later loss of connection starts again with the short pause. A retry timer that still runs
  // does no harm, since pump() checks for itself whether there is something to send.
  retryPause_ = kFirstRetryPause;
  if (ensureOpen()) pump();
}

void OfflineActions::pump() {
  // A sign-in that ran out while offline sends nothing until the user signs in again.
  if (sending_ || paused_ || !client_ || !queue_ || globals_.signInNeeded()) return;
  const auto& actions = queue_->actions();
  // Refused actions are passed over, so one that waits for the user's choice does not block the
  // rest: of refused, waiting, waiting, the second is sent.
  const auto first = std::find_if(actions.begin(), actions.end(),
                                  [](const QueuedAction& a) { return a.refusal.is_null(); });
  if (first == actions.end()) return;
  const auto sender = senders().find(first->method);
  // A copy, because the queue can change before the answer comes, which would leave the iterator
  // dangling.
  const QueuedAction sent = *first;
  if (sender == senders().end()) {
    // Not a method this build sends: left for the user to decide on, never sent blindly.
    failedFirst(
        sent,
        std::make_exception_ptr(client::AppException(dzr::AppException{
            .message = "Deze wijziging kan niet worden verstuurd.", .conflict = std::nullopt})));
    return;
  }
  sending_ = true;
  // An action the user chose to send anyway goes without `expected`.
  const bool withExpected = !sent.expected.is_null();
  QFuture<json::value> call;
  try {
    // The sender decodes the stored arguments before it returns a future, so it can throw right
    // here. That counts as a failed call; otherwise sending_ would stay true and the queue would
    // stand still.
    call = sender->second(*client_, sent, withExpected);
  } catch (...) {
    sending_ = false;
    failedFirst(sent, std::current_exception());
    return;
  }
  client::whenDone(
      call, this, [this, sent](json::value result) { sentFirst(sent, result); },
      [this, sent, signIn = signIns_](std::exception_ptr error) {
        failedFirst(sent, error, signIn);
      });
}

void OfflineActions::sentFirst(const QueuedAction& sent, const json::value& result) {
  // Cleared first, or the pump() at the end would return without sending the next action.
  sending_ = false;
  setUnreachable(false);
  retryPause_ = kFirstRetryPause;
  std::erase(liveTaps_, sent);
  // After a sign-out there is no queue, and after a change of user the action is normally not in
  // the new one; then there is nothing to remove, but the answer still goes to the pages.
  if (queue_) {
    const auto& actions = queue_->actions();
    const auto at = std::find(actions.begin(), actions.end(), sent);
    if (at != actions.end()) queue_->removeAt(static_cast<std::size_t>(at - actions.begin()));
  }
  Q_EMIT changed();
  Q_EMIT answered(QString::fromStdString(sent.method), result);
  pump();
}

// Sorts a failure into three outcomes. Not reached: the action stays unmarked and a retry is
// planned. Sign-in refused: the whole queue pauses, or goes on if the 401 is an old one. Anything
// else is a refusal of this action, which is marked or removed so that the next one can go.
void OfflineActions::failedFirst(const QueuedAction& sent, const std::exception_ptr& error,
                                 int signIn) {
  sending_ = false;
  if (unreachable(error)) {
    liveTaps_.clear();  // from now on they wait, shown on their rows
    setUnreachable(true);
    retryLater();
    return;
  }
  std::optional<dzr::AppException> refusal;
  try {
    if (error) std::rethrow_exception(error);
  } catch (const client::AppException& refused) {
    // Keeps the conflict that came along, from which refusalsValue() shows the colleague's value
    // and name.
    refusal = refused.exception();
  } catch (const client::ClientError& failure) {
    if (failure.kind() == client::ErrorKind::unauthorized) {
      // Example: sent while signIns_ was 1, then userChanged() made it 2. The 401 says nothing
      // about sign-in 2, and the action, still unmarked in the queue, may go again.
      if (signIn != signIns_) {
        pump();  // refused under the sign-in before the latest one: once more
        return;
      }
      // The sign-in ran out: the queue waits, whole, for the user to sign in again.
      liveTaps_.clear();
      paused_ = true;
      Q_EMIT changed();
      return;
    }
    refusal = dzr::AppException{.message = failure.kind() == client::ErrorKind::forbidden
                                               ? "Je hebt geen recht op deze wijziging."
                                               : "De server weigerde deze wijziging.",
                                .conflict = std::nullopt};
  } catch (const std::exception&) {
    refusal = dzr::AppException{.message = "De server weigerde deze wijziging.",
                                .conflict = std::nullopt};
  }
  // A tap just made is refused in front of its user, too. A refusal of the tap itself (no
  // colleague involved) is then settled: the user has read it, and there is nothing to choose.
  const bool live = std::erase(liveTaps_, sent) > 0;
  if (live) app::announceActionFailure(error);
  if (queue_) {
    const auto& actions = queue_->actions();
    const auto at = std::find(actions.begin(), actions.end(), sent);
    if (at != actions.end()) {
      const auto index = static_cast<std::size_t>(at - actions.begin());
      // A live tap without a conflict leaves the queue, since it was announced above. A conflict
      // stays even when announced, because the user still has to choose between the two values.
      if (live && !refusal->conflict) {
        queue_->removeAt(index);
      } else {
        QueuedAction marked = sent;
        marked.refusal = encodeAs(*refusal);
        // Replaced at its own index, so the order holds; with a refusal set, pump() skips it from
        // now on.
        queue_->replace(index, std::move(marked));
      }
    }
  }
  Q_EMIT changed();
  pump();
}

void OfflineActions::retryLater() {
  // A retry already planned keeps its moment, and the pause does not grow for it.
  if (retry_.isActive()) return;
  retry_.start(retryPause_);
  // Successive failures wait 1, 2, 4, 8 and 16 seconds; the next doubling would give 32 and is cut
  // to 30, where it stays.
  retryPause_ = std::min(retryPause_ * 2, kLongestRetryPause);
}

// The index is a position in the whole queue, as refusalsValue() hands it out. The sheet may hold
// an outdated one, so a negative index, one past the end or one of an action without a refusal
// gives nullopt.
std::optional<std::size_t> OfflineActions::indexOfRefusal(int index) const {
  if (!queue_ || index < 0) return std::nullopt;
  const auto& actions = queue_->actions();
  if (static_cast<std::size_t>(index) >= actions.size()) return std::nullopt;
  if (actions[static_cast<std::size_t>(index)].refusal.is_null()) return std::nullopt;
  return static_cast<std::size_t>(index);
}

void OfflineActions::sendMineAnyway(int index) {
  const auto at = indexOfRefusal(index);
  if (!at) return;
  QueuedAction again = queue_->actions()[*at];
  again.refusal = nullptr;
  // The null here makes pump() send without the expected value; the copy inside the arguments is
  // cleared too, so both agree. With its refusal gone the action waits again at its old place,
  // ahead of later taps.
  again.expected = nullptr;
  again.arguments.as_object()["expected"] = nullptr;
  if (!queue_->replace(*at, std::move(again))) return;
  Q_EMIT changed();
  pump();
}

void OfflineActions::keepTheirs(int index) {
  const auto at = indexOfRefusal(index);
  if (!at) return;
  // Copied before the removal, because settled() needs the action once it has left the queue.
  QueuedAction let = queue_->actions()[*at];
  if (!queue_->removeAt(*at)) return;
  Q_EMIT changed();
  Q_EMIT settled(let);
}

void OfflineActions::dismissDiscarded() {
  if (discardedText_.isEmpty()) return;
  discardedText_.clear();
  Q_EMIT discardedTextChanged();
}

bool OfflineActions::waiting(std::string_view method, std::int64_t targetId) const {
  if (!queue_ || !held()) return false;
  for (const QueuedAction& action : queue_->actions()) {
    if (action.method != method || !action.refusal.is_null()) continue;
    const json::object& arguments = action.arguments.as_object();
    if (arguments.empty()) continue;
    // boost::json objects keep the order of insertion, so this is the argument written first. It
    // has to be the record's id: a method whose first argument is something else would not be
    // found here.
    const json::value& first = arguments.begin()->value();
    if (first.is_int64() && first.get_int64() == targetId) return true;
  }
  return false;
}

int OfflineActions::waitingCount() const {
  if (!queue_) return 0;
  return static_cast<int>(std::count_if(queue_->actions().begin(), queue_->actions().end(),
                                        [](const QueuedAction& a) { return a.refusal.is_null(); }));
}

int OfflineActions::refusalCount() const {
  if (!queue_) return 0;
  // An action either waits or is refused, so the rest are refusals.
  return static_cast<int>(queue_->actions().size()) - waitingCount();
}

QString OfflineActions::refusalsText() const {
  const int count = refusalCount();
  if (count == 0) return {};
  return count == 1 ? QStringLiteral("1 wijziging niet verstuurd")
                    : QStringLiteral("%1 wijzigingen niet verstuurd").arg(count);
}

QVariantList OfflineActions::refusalsValue() const {
  QVariantList out;
  if (!queue_) return out;
  const auto& actions = queue_->actions();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const auto refusal = refusalOf(actions[i]);
    if (!refusal) continue;
    QString theirs;
    QString who;
    if (refusal->conflict) {
      // Without a conflict both texts stay empty, and the message alone explains the refusal.
      theirs = stateText(actions[i].method, json::value(refusal->conflict->current));
      if (const auto& change = refusal->conflict->change) {
        who = QString::fromStdString(change->userName) + QStringLiteral(" om ") +
              app::fmtTime(change->at);
      }
    }
    // The index counts waiting actions too: with one waiting and then one refused, the single row
    // carries index 1, which sendMineAnyway() and keepTheirs() expect.
    out.append(QVariantMap{
        {QStringLiteral("index"), static_cast<int>(i)},
        {QStringLiteral("label"), QString::fromStdString(actions[i].label)},
        {QStringLiteral("mine"), actions[i].valueText.empty()
                                     ? stateText(actions[i].method, valueOf(actions[i]))
                                     : QString::fromStdString(actions[i].valueText)},
        {QStringLiteral("theirs"), theirs},
        {QStringLiteral("who"), who},
        {QStringLiteral("message"), QString::fromStdString(refusal->message)},
    });
  }
  return out;
}

std::vector<QueuedAction> OfflineActions::actions() const {
  return queue_ ? queue_->actions() : std::vector<QueuedAction>{};
}

}  // namespace dzr::offline
