#include "scan_queue.hpp"

#include "barcode_rules.hpp"

namespace dzr::barcode {

void ScanQueue::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  Q_EMIT busyChanged();
  handOver();
}

bool ScanQueue::submit(const QString& text) {
  const auto code = submittedCode(text);
  if (!code) return false;
  waiting_.push_back(*code);
  Q_EMIT pendingChanged();
  handOver();
  return true;
}

void ScanQueue::clear() {
  if (waiting_.empty()) return;
  waiting_.clear();
  Q_EMIT pendingChanged();
}

void ScanQueue::handOver() {
  // A taker may submit, clear or change busy from its handler: the loop that runs already
  // continues in order, so a nested call only queues.
  if (handingOver_) return;
  handingOver_ = true;
  while (!busy_ && !waiting_.empty()) {
    const QString code = waiting_.front();
    waiting_.pop_front();
    Q_EMIT pendingChanged();
    Q_EMIT next(code);
  }
  handingOver_ = false;
}

}  // namespace dzr::barcode
