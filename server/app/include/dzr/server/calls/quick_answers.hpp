// Answers a caller may have again without a transaction: once a caller's read was answered
// from kept answers (or from their rights alone), the same question from the same person is
// answered from memory, on the I/O thread that read it, until anything changes. Every change
// of data or rights forgets them all, so what is kept never outlives what it was made from;
// changes are rare next to the reads of every screen, which ask the same few questions again
// and again.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dzr/protocol/models.hpp"
#include "dzr/server/calls/answer_cache.hpp"

namespace dzr::server {

class QuickAnswers {
 public:
  /// What a question was answered with.
  struct Kept {
    std::int64_t userId = 0;
    /// The venue's day the caller's rights were read for.
    DateTime day;
    /// Set for an answer that follows from the caller's rights alone.
    std::shared_ptr<const EncodedAnswer> answer;
    /// Else the AnswerCache's key and the location's revision it was answered at.
    std::string answerKey;
    std::int64_t revision = 0;
  };

  /// Taken before the transaction that answers a question: what it read may be remembered
  /// only if nothing changed since.
  using Ticket = std::uint64_t;

  explicit QuickAnswers(std::size_t maxEntries = kDefaultMaxEntries) : maxEntries_(maxEntries) {}

  Ticket ticket() const { return generation_.load(std::memory_order_acquire); }

  /// Keeps the answer to `question` (see questionOf) unless something changed after `ticket`.
  void remember(Ticket ticket, std::string question, Kept kept);

  /// The kept answer of the question, if any.
  std::shared_ptr<const Kept> find(std::string_view question) const;

  /// Something changed: forgets every answer, also those of transactions under way.
  void changed();

  /// The question of a caller (the token's subject), a method ("endpoint.method") and its
  /// arguments as sent, written into `out` (reused, so that a lookup allocates nothing).
  static void questionOf(std::string& out, std::string_view subject, std::string_view method,
                         std::string_view arguments);

  /// Arguments longer than this are not remembered: questions are short.
  static constexpr std::size_t kMaxArgumentBytes = 1024;
  static constexpr std::size_t kDefaultMaxEntries = 100000;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };

  const std::size_t maxEntries_;
  std::atomic<std::uint64_t> generation_{0};
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const Kept>, Hash, std::equal_to<>> entries_;
};

}  // namespace dzr::server
