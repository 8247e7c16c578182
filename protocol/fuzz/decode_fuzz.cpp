// Decoding untrusted text must fail cleanly, never crash; whatever decodes must encode and
// decode again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "dzr/protocol/endpoints.hpp"
#include "dzr/protocol/protocol.hpp"

namespace {

// The first encoding becomes the reference, since the input may differ from it in harmless ways
// such as spacing or a null optional that is later left out. Decoding that text and encoding it
// again must give the same bytes.
void checkBookingList(std::string_view text) {
  const dzr::Protocol& protocol = dzr::Protocol::instance();
  std::vector<dzr::BookingOverview> bookings;
  try {
    bookings = protocol.decode<std::vector<dzr::BookingOverview>>(text);
  } catch (const dzr::DecodeError&) {
    // Only DecodeError counts as a clean refusal; other exceptions escape and end the run.
    return;
  }
  const std::string again = protocol.encode(bookings);
  // This decode stands outside the try block, so refusing our own output ends the run as well.
  if (protocol.encode(protocol.decode<std::vector<dzr::BookingOverview>>(again)) != again) {
    std::abort();
  }
}

void checkWrapped(std::string_view text) {
  const dzr::Protocol& protocol = dzr::Protocol::instance();
  dzr::Dynamic value;
  try {
    value = protocol.deserializeByClassName(dzr::Protocol::parse(text));
  } catch (const dzr::DecodeError&) {
    return;
  }
  const dzr::json::value wrapped = protocol.wrapWithClassName(value);
  protocol.deserializeByClassName(wrapped);  // must not throw
}

// The text of a call's arguments reads as its parsed value does.
void checkArguments(std::string_view text) {
  using dzr::api::import_::importDraaiboek;
  std::optional<importDraaiboek> fromText, fromValue;
  try {
    fromText = dzr::decodeArguments<importDraaiboek>(text);
  } catch (const dzr::DecodeError&) {
  }
  try {
    fromValue = dzr::decodeArguments<importDraaiboek>(dzr::Protocol::parse(text));
  } catch (const dzr::DecodeError&) {
  }
  // The text may refuse what costs too much; it never takes what the value refuses.
  if (fromText && (!fromValue || fromText->locationId != fromValue->locationId ||
                   fromText->bytes != fromValue->bytes)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkBookingList(text);
  checkWrapped(text);
  checkArguments(text);
  return 0;
}
