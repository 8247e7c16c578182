/*
 * Ends a stream subscription from its owner's side, telling the connection at most once, and turns
 * decoded values into typed signals.
 */
#include "dzr/client/method_stream.hpp"

#include "method_stream_connection.hpp"

namespace dzr::client {

MethodStreamSubscription::MethodStreamSubscription(QObject* parent) : QObject(parent) {}

MethodStreamSubscription::~MethodStreamSubscription() {
  cancel();
}

void MethodStreamSubscription::cancel() {
  if (state_ == State::ended) return;
  state_ = State::ended;
  if (MethodStreamConnection* connection = connection_.data()) {
    connection_ = nullptr;
    connection->cancel(*this);
  }
}

bool LocationWatch::deliver(const Dynamic& value) {
  const auto* event = value.get<LocationChangeEvent>();
  // False makes the connection end this stream with a read error.
  if (!event) return false;
  Q_EMIT changed(*event);
  return true;
}

}  // namespace dzr::client
