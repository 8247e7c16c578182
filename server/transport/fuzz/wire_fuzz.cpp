// A WebSocket text frame as the session parses it, and the same text as the request headers
// the front reads. A frame is parsed or refused, never crashes; the frames we build from what
// a parsed frame named parse back to the same names, whatever characters they hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "wire.hpp"

namespace {

namespace wire = dzr::transport::wire;

void require(bool promise) {
  if (!promise) std::abort();
}

bool printableWithoutSpace(std::string_view text) {
  for (const char c : text)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

void requireNames(const std::optional<wire::Frame>& parsed, wire::FrameType type,
                  const wire::Frame& frame) {
  require(parsed && parsed->type == type && parsed->en == frame.en && parsed->m == frame.m &&
          parsed->cid == frame.cid);
}

void checkFrame(std::string_view text) {
  const std::optional<wire::Frame> frame = wire::parseFrame(text);
  if (!frame) return;
  if (frame->type == wire::FrameType::ping || frame->type == wire::FrameType::pong ||
      frame->type == wire::FrameType::omsr || frame->type == wire::FrameType::brm)
    return;

  const auto closing = wire::parseFrame(
      wire::cmscFrame(frame->en, frame->m, frame->cid, frame->cancelledWithError, frame->p));
  requireNames(closing, wire::FrameType::cmsc, *frame);
  require(closing->p == frame->p && closing->cancelledWithError == frame->cancelledWithError);

  requireNames(wire::parseFrame(wire::msmPrefix(frame->en, frame->m, frame->cid) + "null}}"),
               wire::FrameType::msm, *frame);
  requireNames(wire::parseFrame(
                   wire::msseFrame(frame->en, frame->m, frame->cid, boost::json::value(nullptr))),
               wire::FrameType::msse, *frame);
  const auto answer = wire::parseFrame(
      wire::omsrFrame(frame->cid, dzr::transport::OpenResult::success, frame->en, frame->m));
  require(answer && answer->type == wire::FrameType::omsr);
  require(wire::streamKey(frame->cid, frame->en, frame->m).size() ==
          frame->cid.size() + frame->en.size() + frame->m.size() + 2);
}

void checkHeaders(std::string_view text) {
  if (const auto token = wire::bearerToken(text))
    require(!token->empty() && printableWithoutSpace(*token));
  (void)wire::acceptsGzip(text);
  const std::string_view path = wire::pathOf(text);
  require(path.find('?') == std::string_view::npos);
  if (const auto target = wire::parseCallTarget(path)) {
    require(!target->endpoint.empty() && target->endpoint.size() <= 100);
    require(target->method.size() <= 100);
  }
  const std::string line = wire::forLog(text, 50);
  require(line.size() <= 53);
  for (const char c : line) require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
  // A refused message goes back quoted; any ASCII text must survive that.
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const auto bounced = wire::parseFrame(wire::brmFrame(text));
  require(!ascii || (bounced && bounced->type == wire::FrameType::brm));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkFrame(text);
  checkHeaders(text);
  return 0;
}
