#pragma once

// Answers of some size go out gzip-compressed to clients that accept it (Qt's network stack
// asks for it by itself); the application may hand the compressed form along ready-made.

#include <cstddef>
#include <string>
#include <string_view>

namespace dzr::transport {

// Answers up to this size fit in a packet as they are: compressing them gains nothing.
inline constexpr std::size_t kPlainUpToBytes = 1024;

inline bool worthCompressing(std::size_t bytes) {
  return bytes > kPlainUpToBytes;
}

// The gzip form (RFC 1952) of `data`.
std::string gzip(std::string_view data);

// What a gzip stream holds; throws std::runtime_error when it is not one, or is cut short.
std::string gunzip(std::string_view data);

}  // namespace dzr::transport
