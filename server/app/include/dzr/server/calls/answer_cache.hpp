// Encoded answers of read methods, reused while nothing they were computed from has changed.
// When a location's data changes, every screen of that location reloads at once; they all ask
// the same few questions (today's bookings, this fortnight), so most of them get the answer the
// first one computed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "dzr/protocol/models.hpp"

namespace dzr::server {

class AnswerCache {
 public:
  /// An answer is kept only while its location's revision is the one it was computed at, and,
  /// when it reads differently by the clock alone at some moment (a meal falls due), until then.
  struct Validity {
    std::int64_t revision = 0;
    std::optional<DateTime> until;
  };

  explicit AnswerCache(std::size_t maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}

  std::shared_ptr<const std::string> find(const std::string& key, std::int64_t revision,
                                          DateTime now) const;
  void put(const std::string& key, Validity validity, std::shared_ptr<const std::string> answer);

  static constexpr std::size_t kDefaultMaxBytes = 64 * 1024 * 1024;

 private:
  struct Entry {
    Validity validity;
    std::shared_ptr<const std::string> answer;
  };

  const std::size_t maxBytes_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  std::size_t bytes_ = 0;
};

}  // namespace dzr::server
