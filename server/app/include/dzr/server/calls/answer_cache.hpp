// Encoded answers of read methods, reused while nothing they were computed from has changed.
// When a location's data changes, every screen of that location reloads at once; they all ask
// the same few questions (today's bookings, this fortnight), so most of them get the answer the
// first one computed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "dzr/protocol/models.hpp"

namespace dzr::server {

/// A method's encoded answer and, for a large one that is kept for reuse, its gzip form: made
/// once for every call that sends it.
struct EncodedAnswer {
  std::string body;
  std::shared_ptr<const std::string> gzipped;  // none: the transport compresses as needed
};

class AnswerCache {
 public:
  /// An answer is kept only while its location's revision is the one it was computed at, and,
  /// when it reads differently by the clock alone at some moment (a meal falls due), until then.
  struct Validity {
    std::int64_t revision = 0;
    std::optional<DateTime> until;
  };

  explicit AnswerCache(std::size_t maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}

  /// An answer and the moment the clock alone makes it stale, if any.
  using Compute = std::function<std::pair<std::string, std::optional<DateTime>>()>;

  /// The kept answer for the key at this revision, else the one `compute` makes at the venue's
  /// `now`, kept at most until the venue's next midnight. Callers who ask for the same while it
  /// is being made wait for it instead of making it again: after a change, every screen of the
  /// location asks at once.
  std::shared_ptr<const EncodedAnswer> obtain(const std::string& key, std::int64_t revision,
                                              DateTime now, const Compute& compute);

  std::shared_ptr<const EncodedAnswer> find(const std::string& key, std::int64_t revision,
                                            DateTime now) const;
  void put(const std::string& key, Validity validity, std::shared_ptr<const EncodedAnswer> answer);

  static constexpr std::size_t kDefaultMaxBytes = 64 * 1024 * 1024;

  /// Answers obtain() found kept or made by another caller meanwhile (hits), and answers it
  /// had to make (misses).
  struct Stats {
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
  };
  Stats stats() const {
    return {hits_.load(std::memory_order_relaxed), misses_.load(std::memory_order_relaxed)};
  }

 private:
  struct Entry {
    Validity validity;
    std::shared_ptr<const EncodedAnswer> answer;
  };

  using Pending = std::shared_future<std::shared_ptr<const EncodedAnswer>>;

  std::shared_ptr<const EncodedAnswer> findLocked(const std::string& key, std::int64_t revision,
                                                  DateTime now) const;

  const std::size_t maxBytes_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  std::map<std::pair<std::string, std::int64_t>, Pending> pending_;  // being made
  std::size_t bytes_ = 0;
  std::atomic<std::uint64_t> hits_{0}, misses_{0};
};

}  // namespace dzr::server
