#include "dzr/server/calls/quick_answers.hpp"

namespace dzr::server {

void QuickAnswers::remember(Ticket ticket, std::string question, Kept kept) {
  auto shared = std::make_shared<const Kept>(std::move(kept));
  const std::unique_lock lock(mutex_);
  // Checked under the lock that changed() takes: a change either comes after this (and forgets
  // it) or before (and this is not kept).
  if (generation_.load(std::memory_order_relaxed) != ticket) return;
  // The questions asked are few; when they no longer fit, start afresh rather than keep score.
  if (entries_.size() >= maxEntries_) entries_.clear();
  entries_.insert_or_assign(std::move(question), std::move(shared));
}

std::shared_ptr<const QuickAnswers::Kept> QuickAnswers::find(std::string_view question) const {
  const std::shared_lock lock(mutex_);
  const auto it = entries_.find(question);
  return it == entries_.end() ? nullptr : it->second;
}

void QuickAnswers::changed() {
  decltype(entries_) forgotten;
  {
    const std::unique_lock lock(mutex_);
    generation_.fetch_add(1, std::memory_order_acq_rel);
    forgotten.swap(entries_);
  }
  // Freed outside the lock.
}

void QuickAnswers::questionOf(std::string& out, std::string_view subject, std::string_view method,
                              std::string_view arguments) {
  // Lengths first: a subject may hold any byte.
  out.clear();
  out.append(std::to_string(subject.size())).push_back(':');
  out.append(subject);
  out.append(std::to_string(method.size())).push_back(':');
  out.append(method);
  out.append(arguments);
}

}  // namespace dzr::server
