#include "common/typed_text_saves.hpp"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace dzr::app {

void TypedTextSaves::type(const QString& field, const QString& text, Save save) {
  const auto found = fields_.find(field);
  if (found != fields_.end()) {
    found->second.save = std::move(save);
    found->second.waiting = text;
    return;
  }
  fields_.emplace(field, Field{std::move(save), std::nullopt});
  send(field, text);
}

void TypedTextSaves::send(const QString& field, const QString& text) {
  // The answer may come at once (a failure before any network), so take the save out first.
  const Save save = fields_.at(field).save;
  save(text, [self = QPointer(this), field] {
    if (self) self->answered(field);
  });
}

void TypedTextSaves::answered(const QString& field) {
  const auto found = fields_.find(field);
  if (found == fields_.end()) return;
  if (found->second.waiting) {
    const QString next = *std::exchange(found->second.waiting, std::nullopt);
    send(field, next);
    return;
  }
  fields_.erase(found);
  if (fields_.empty()) Q_EMIT becameIdle();
}

bool TypedTextSaves::waitUntilIdle(std::chrono::milliseconds timeout) {
  if (idle()) return true;
  QEventLoop loop;
  QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
  connect(this, &TypedTextSaves::becameIdle, &loop, &QEventLoop::quit);
  loop.exec();
  return idle();
}

}  // namespace dzr::app
