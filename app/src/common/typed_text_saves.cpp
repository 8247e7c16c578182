/*
 * Runs one save per field at a time. A key in fields_ means a save is under way and its optional
 * holds the change behind it: save() adds the key, answered() sends what waits or drops the key,
 * and dropping the last one ends waitUntilIdle().
 */
#include "common/typed_text_saves.hpp"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace dzr::app {

void TypedTextSaves::save(const QString& field, Send send) {
  if (const auto found = fields_.find(field); found != fields_.end()) {
    found->second = std::move(send);
    return;
  }
  // The key goes in before the send, so an answer that comes at once still finds it.
  fields_.emplace(field, std::nullopt);
  this->send(field, send);
}

void TypedTextSaves::dropWaiting(const QString& field) {
  if (const auto found = fields_.find(field); found != fields_.end()) found->second.reset();
}

bool TypedTextSaves::waiting(const QString& field) const {
  const auto found = fields_.find(field);
  return found != fields_.end() && found->second.has_value();
}

void TypedTextSaves::send(const QString& field, const Send& send) {
  send([self = QPointer(this), field] {
    if (self) self->answered(field);
  });
}

void TypedTextSaves::answered(const QString& field) {
  const auto found = fields_.find(field);
  if (found == fields_.end()) return;
  if (found->second) {
    const Send next = *std::exchange(found->second, std::nullopt);
    send(field, next);
    return;
  }
  fields_.erase(found);
  if (fields_.empty()) Q_EMIT becameIdle();
}

bool TypedTextSaves::waitUntilIdle(std::chrono::milliseconds timeout) {
  // becameIdle comes only when the last key goes, so an idle object would sit out the whole
  // timeout.
  if (idle()) return true;
  QEventLoop loop;
  QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
  connect(this, &TypedTextSaves::becameIdle, &loop, &QEventLoop::quit);
  loop.exec();
  return idle();
}

}  // namespace dzr::app
