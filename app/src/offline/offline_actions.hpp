#pragma once
// The state-setting taps of every page (a key issued, a room done, a box placed), sent so that
// none is lost and none overwrites a colleague unasked. One instance lives for the process
// (AppGlobals::offlineActions): a tap made on a page that is gone by the time the connection
// returns still goes out.
//
// Each tap carries `expected`, the value its row showed. While the server answers, a tap is
// sent at once. When it cannot be reached (or taps wait already, so the order holds), the tap
// joins the user's ActionQueue on disk and its row shows the new value marked "Wacht op
// verbinding" (waiting(); the page lays the queued values over its records, see queued()).
// When the connection returns (connectionBack(), or a retry with a growing pause) the queue is
// sent in the order of the taps; each answer reaches the pages through answered(). A refusal
// (409: a colleague changed it meanwhile) stays in the queue file, marked, and is listed in
// the "Niet verstuurd" sheet until the user sends theirs anyway (without `expected`) or keeps
// the colleague's. A 401 (the sign-in ran out) sends nothing more until the user signs in
// again. Another user's queue is discarded when the key of the user signing in opens, with a
// line saying how many went.

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <boost/json.hpp>

#include "dzr/client/client.hpp"
#include "dzr/protocol/codec.hpp"
#include "dzr/protocol/endpoints.hpp"
#include "offline/action_queue.hpp"

namespace dzr::app {
class AppGlobals;
}

namespace dzr::offline {

/// The text of a state's wire value as the pages show it ("issued" of a key: "Uitgegeven").
QString stateText(std::string_view method, const boost::json::value& value);
/// "3 wijzigingen van een vorige gebruiker zijn niet verstuurd."; empty for none.
QString discardedLine(std::size_t count);

class OfflineActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("AppGlobals owns the offline actions")
  /// Taps waiting for the connection (refused ones not counted).
  Q_PROPERTY(int waitingCount READ waitingCount NOTIFY changed)
  /// The refused taps, for the "Niet verstuurd" sheet: [{ index, label, mine, theirs, who,
  /// message }], in the order of the taps.
  Q_PROPERTY(QVariantList refusals READ refusalsValue NOTIFY changed)
  Q_PROPERTY(int refusalCount READ refusalCount NOTIFY changed)
  /// "2 wijzigingen niet verstuurd" for the banner that opens the sheet; empty for none.
  Q_PROPERTY(QString refusalsText READ refusalsText NOTIFY changed)
  /// The line about another user's discarded taps; empty once dismissed.
  Q_PROPERTY(QString discardedText READ discardedText NOTIFY discardedTextChanged)

 public:
  /// Sends a queued action through the client; `withExpected` false sends it without.
  using Sender = std::function<QFuture<boost::json::value>(client::ClientCore&, const QueuedAction&,
                                                           bool withExpected)>;

  /// Follows the signed-in user of globals; the queue lives in path.
  OfflineActions(app::AppGlobals& globals, QString path);
  ~OfflineActions() override;

  /// Sets the client the actions go through (AppGlobals does, once it has one).
  void setClient(client::ClientCore* client) { client_ = client; }

  /// A state-setting tap: `call` carries `expected`. It joins the queue and goes out as soon
  /// as the taps before it have; the answer reaches the pages through answered(). Without a
  /// queue (no secure storage) it is sent at once and a failure is announced.
  template <Method M>
  void tap(std::int64_t locationId, M call, QString label, QString valueText);

  /// Taps wait for the connection: the server could not be reached, or the sign-in ran out.
  bool held() const { return unreachable_ || paused_ || !client_; }
  /// The server refused the sign-in (401): nothing goes out until the user signs in again.
  bool signInRanOut() const { return paused_; }
  /// While held: a tap of this method on this record (its first argument) waits.
  bool waiting(std::string_view method, std::int64_t targetId) const;
  /// While held: the taps of M that wait, in order, for a page to lay over the records it
  /// loaded. Online a row shows only the server's answers.
  template <Method M>
  std::vector<M> queued() const;

  /// The connection is back (a page loaded live): what waits goes out now.
  void connectionBack();
  /// Another user signed in, or the same one again (which lifts a pause for a 401).
  void userChanged();
  /// The signed-in user's key may be open now: their queue is taken up and goes out.
  void userReady();

  Q_INVOKABLE void sendMineAnyway(int index);
  Q_INVOKABLE void keepTheirs(int index);
  Q_INVOKABLE void dismissDiscarded();

  int waitingCount() const;
  QVariantList refusalsValue() const;
  int refusalCount() const;
  QString refusalsText() const;
  QString discardedText() const { return discardedText_; }

  /// The queue as it stands (empty before a user's key is open).
  std::vector<QueuedAction> actions() const;

 Q_SIGNALS:
  /// The queue changed: a tap joined, went out, was refused or settled.
  void changed();
  /// A queued tap was answered with this record (the method's Result in wire form).
  void answered(const QString& method, const boost::json::value& result);
  /// A refused tap was let go: the record holds the colleague's value, as this action says.
  void settled(const offline::QueuedAction& action);
  void discardedTextChanged();

 private:
  template <Method M>
  static void registerSender();
  static std::map<std::string, Sender, std::less<>>& senders();

  /// Opens the queue of the signed-in user once their key is open.
  bool ensureOpen();
  /// Adds a tap to the queue; false when there is no queue to keep it in (no secure storage).
  bool enqueue(QueuedAction action);
  /// Sends a tap that has no queue to wait in; its answer and failure as a queued one's.
  void sendUnqueued(const QueuedAction& action);
  /// Sends the first action that waits, when nothing is under way.
  void pump();
  void sentFirst(const QueuedAction& sent, const boost::json::value& result);
  void failedFirst(const QueuedAction& sent, const std::exception_ptr& error, int signIn = -1);
  void retryLater();
  void setUnreachable(bool unreachable);
  std::optional<std::size_t> indexOfRefusal(int index) const;

  app::AppGlobals& globals_;
  QString path_;
  client::ClientCore* client_ = nullptr;
  std::unique_ptr<ActionQueue> queue_;
  std::optional<std::int64_t> openFor_;
  /// The server could not be reached the last time: taps join the queue at once.
  bool unreachable_ = false;
  /// The sign-in ran out: nothing goes out until the user signs in again.
  bool paused_ = false;
  bool sending_ = false;
  /// Counts sign-ins: a 401 to a call sent before the latest one is not this sign-in's.
  int signIns_ = 0;
  /// The taps made while the server answered: a refusal of one is also announced at once.
  std::vector<QueuedAction> liveTaps_;
  QString discardedText_;
  QTimer retry_;
  std::chrono::milliseconds retryPause_;
};

/// Whether a failure means the server was not reached (the tap may go out later).
bool unreachable(const std::exception_ptr& error);

template <Method M>
void OfflineActions::registerSender() {
  auto& table = senders();
  const MethodName name = methodNameOf<M>();
  const std::string key = std::string(name.endpoint) + '.' + std::string(name.method);
  if (table.count(key)) return;
  table.emplace(key,
                [](client::ClientCore& client, const QueuedAction& action,
                   bool withExpected) -> QFuture<boost::json::value> {
                  M call = decodeArguments<M>(action.arguments);
                  if (!withExpected) call.expected.reset();
                  return client.call(call).then([](typename M::Result result) {
                    return boost::json::value(encodeAs(result));
                  });
                });
}

template <Method M>
void OfflineActions::tap(std::int64_t locationId, M call, QString label, QString valueText) {
  registerSender<M>();
  const MethodName name = methodNameOf<M>();
  QueuedAction action;
  action.locationId = locationId;
  action.method = std::string(name.endpoint) + '.' + std::string(name.method);
  action.arguments = boost::json::parse(encodeArguments(call));
  action.expected = action.arguments.as_object().at("expected");
  action.queuedAt = QDateTime::currentDateTimeUtc();
  action.label = label.toStdString();
  action.valueText = valueText.toStdString();
  if (!held()) liveTaps_.push_back(action);
  if (enqueue(action)) return;
  std::erase(liveTaps_, action);
  sendUnqueued(action);
}

template <Method M>
std::vector<M> OfflineActions::queued() const {
  std::vector<M> out;
  if (!queue_ || !held()) return out;
  const MethodName name = methodNameOf<M>();
  const std::string key = std::string(name.endpoint) + '.' + std::string(name.method);
  for (const QueuedAction& action : queue_->actions()) {
    if (action.method != key || !action.refusal.is_null()) continue;
    try {
      out.push_back(decodeArguments<M>(action.arguments));
    } catch (const std::exception&) {
    }
  }
  return out;
}

}  // namespace dzr::offline
