/*
 * Compresses and expands whole in-memory buffers with zlib. Each call sets up and ends its own
 * stream state, so calls share nothing, and failures surface as exceptions.
 */
#include <dzr/transport/gzip.hpp>

#include <zlib.h>

#include <array>
#include <limits>
#include <stdexcept>

namespace dzr::transport {

namespace {

constexpr int kGzipWindow = 15 + 16;  // the largest window, with a gzip header and trailer

Bytef* input(std::string_view data) {
  // zlib's interface is not const-correct; it only reads its input.
  return reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
}

// Keeps the later casts of the size to zlib's uInt from silently dropping high bits.
void checkSize(std::string_view data) {
  if (data.size() > std::numeric_limits<uInt>::max())
    throw std::length_error("gzip: more than zlib takes in one piece");
}

}  // namespace

std::string gzip(std::string_view data) {
  checkSize(data);
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("gzip: cannot start");
  // The bound depends on the stream's settings, gzip wrapper included, so deflateInit2 has to come
  // first.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = input(data);
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);  // the bound makes one step enough
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("gzip: compression failed");
  return out;
}

std::string gunzip(std::string_view data) {
  checkSize(data);
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindow) != Z_OK) throw std::runtime_error("gunzip: cannot start");
  stream.next_in = input(data);
  stream.avail_in = static_cast<uInt>(data.size());
  std::string out;
  std::array<char, 64 * 1024> chunk;
  int result = Z_OK;
  // Empty or cut-short input ends the loop too: unable to progress, inflate returns Z_BUF_ERROR.
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(chunk.size());
    result = inflate(&stream, Z_NO_FLUSH);
    // avail_out is the unused part: 100,000 bytes of output append 65,536, then 65,536 - 31,072 =
    // 34,464.
    out.append(chunk.data(), chunk.size() - stream.avail_out);
  }
  // Leftover input also fails, so bytes after the trailer, even a second gzip member, are refused.
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!whole) throw std::runtime_error("gunzip: not a whole gzip stream");
  return out;
}

}  // namespace dzr::transport
