/*
 * Keeps computed answers by key and serves one again only at the revision it was made for and
 * before its expiry. A call first looks under the lock for a kept answer, then for the same key
 * and revision being computed by another call, and waits for that one instead of computing twice.
 * Computing, compressing and waiting happen outside the mutex, which guards the entries, the
 * pending map and the byte count.
 */
#include "dzr/server/calls/answer_cache.hpp"

#include <algorithm>
#include <chrono>

#include "dzr/transport/gzip.hpp"

namespace dzr::server {

namespace {

// Screens ask about "today": whatever an answer says, it is not served past the midnight after
// it was made.
std::optional<DateTime> validUntil(std::optional<DateTime> until, DateTime now) {
  // An answer made at 14:30 on the 3rd with a limit on the 5th still expires at 00:00 on the 4th.
  const DateTime midnight = std::chrono::floor<std::chrono::days>(now) + std::chrono::days{1};
  return until ? std::min(*until, midnight) : midnight;
}

// Compressed here, once, rather than by every call that sends it.
std::shared_ptr<const EncodedAnswer> encoded(std::string body) {
  std::shared_ptr<const std::string> gzipped;
  if (transport::worthCompressing(body.size())) {
    gzipped = std::make_shared<const std::string>(transport::gzip(body));
  }
  // The body is moved out here, so the compressed copy has to be made before this.
  return std::make_shared<const EncodedAnswer>(
      EncodedAnswer{.body = std::move(body), .gzipped = std::move(gzipped)});
}

std::size_t bytesOf(const EncodedAnswer& answer) {
  return answer.body.size() + (answer.gzipped ? answer.gzipped->size() : 0);
}

}  // namespace

std::shared_ptr<const EncodedAnswer> AnswerCache::obtain(const std::string& key,
                                                         std::int64_t revision, DateTime now,
                                                         const Compute& compute) {
  std::promise<std::shared_ptr<const EncodedAnswer>> made;
  {
    std::unique_lock lock(mutex_);
    if (auto kept = findLocked(key, revision, now)) {
      hits_.fetch_add(1, std::memory_order_relaxed);
      return kept;
    }
    const auto [it, first] = pending_.try_emplace({key, revision}, made.get_future().share());
    if (!first) {
      // The future is copied while locked because the maker erases this map entry. The lock is
      // then released, since the maker needs it to finish and waiting with it held would deadlock.
      const Pending pending = it->second;
      lock.unlock();
      if (auto answer = pending.get()) {
        hits_.fetch_add(1, std::memory_order_relaxed);
        return answer;
      }
      // The call that was making it failed: try for ourselves.
      misses_.fetch_add(1, std::memory_order_relaxed);
      // This answer goes to its caller only and is not kept.
      return encoded(compute().first);
    }
  }
  misses_.fetch_add(1, std::memory_order_relaxed);
  const auto finish = [&](std::shared_ptr<const EncodedAnswer> answer) {
    made.set_value(answer);
    const std::lock_guard lock(mutex_);
    pending_.erase({key, revision});
  };
  std::shared_ptr<const EncodedAnswer> answer;
  try {
    auto [text, until] = compute();
    answer = encoded(std::move(text));
    // Stored before the pending entry is erased, so a later call finds one or the other, unless
    // the answer is too large to keep.
    put(key, {.revision = revision, .until = validUntil(until, now)}, answer);
  } catch (...) {
    // Null wakes the waiting calls, which then compute for themselves; the exception goes on to
    // this caller.
    finish(nullptr);
    throw;
  }
  finish(answer);
  return answer;
}

std::shared_ptr<const EncodedAnswer> AnswerCache::find(const std::string& key,
                                                       std::int64_t revision, DateTime now) const {
  const std::lock_guard lock(mutex_);
  return findLocked(key, revision, now);
}

std::shared_ptr<const EncodedAnswer> AnswerCache::findLocked(const std::string& key,
                                                             std::int64_t revision,
                                                             DateTime now) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  const Validity& validity = it->second.validity;
  if (validity.revision != revision || (validity.until && now >= *validity.until)) return nullptr;
  return it->second.answer;
}

void AnswerCache::put(const std::string& key, Validity validity,
                      std::shared_ptr<const EncodedAnswer> answer) {
  const std::size_t size = key.size() + bytesOf(*answer);
  // Checked first, as clearing everything would still not make room.
  if (size > maxBytes_) return;
  const std::lock_guard lock(mutex_);
  if (const auto it = entries_.find(key); it != entries_.end()) {
    // An answer computed at an older revision never replaces a newer one.
    if (it->second.validity.revision > validity.revision) return;
    bytes_ -= key.size() + bytesOf(*it->second.answer);
    entries_.erase(it);
  }
  // The questions asked are few; when they no longer fit, start afresh rather than keep score.
  if (bytes_ + size > maxBytes_) {
    // With a limit of 100, 90 in use and 20 to add, everything goes and the count ends at 20.
    entries_.clear();
    bytes_ = 0;
  }
  entries_.emplace(key, Entry{.validity = validity, .answer = std::move(answer)});
  bytes_ += size;
}

}  // namespace dzr::server
