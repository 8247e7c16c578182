#pragma once
// The caller's side of a live method stream.
//
// A subscription is handed out at once; the stream opens in the background over the client's
// shared WebSocket. It then delivers values until it ends, which it announces once with
// ended(): with a null error when the server closed it normally, with the failure otherwise
// (connection failure or time-out, refusal by the server, the connection closing). An ended
// stream is never reopened; open a new one. cancel() or destroying the subscription closes the
// stream from this side ("cmsc" with "done") and emits nothing. Slots that want to get rid of
// the subscription use deleteLater().

#include <exception>
#include <memory>
#include <string>

#include <QObject>
#include <QPointer>
#include <QString>

#include "dzr/protocol/models.hpp"
#include "dzr/protocol/protocol.hpp"

namespace dzr::client {

class MethodStreamConnection;

class MethodStreamSubscription : public QObject {
  Q_OBJECT

 public:
  enum class State { opening, open, ended };

  ~MethodStreamSubscription() override;

  State state() const { return state_; }
  /// The failure the stream ended with; null while it runs or when it ended normally.
  std::exception_ptr error() const { return error_; }

  /// Closes the stream from this side. Nothing is emitted. Harmless once ended.
  void cancel();

 Q_SIGNALS:
  /// The server accepted the stream.
  void opened();
  /// The stream is over; error is null when the server closed it normally.
  void ended(std::exception_ptr error);

 protected:
  explicit MethodStreamSubscription(QObject* parent = nullptr);
  /// Hands one received value to the typed subscription: emits it and returns true, or returns
  /// false without emitting when it is of another type.
  virtual bool deliver(const Dynamic& value) = 0;

 private:
  friend class MethodStreamConnection;

  QPointer<MethodStreamConnection> connection_;
  State state_ = State::opening;
  std::exception_ptr error_;
};

/// The change events of one location (realtime.watchLocation).
class LocationWatch : public MethodStreamSubscription {
  Q_OBJECT

 public:
  explicit LocationWatch(std::int64_t locationId, QObject* parent = nullptr)
      : MethodStreamSubscription(parent), locationId_(locationId) {}

  std::int64_t locationId() const { return locationId_; }

 Q_SIGNALS:
  /// Something changed at the location.
  void changed(const dzr::LocationChangeEvent& event);

 protected:
  bool deliver(const Dynamic& value) override;

 private:
  std::int64_t locationId_;
};

}  // namespace dzr::client
