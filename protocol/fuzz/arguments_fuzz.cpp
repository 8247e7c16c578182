// A call's body decoded as the server decodes it, for every method: the first byte picks the
// method, the rest is the body. Bad arguments must fail with DecodeError, never crash; what
// decodes must encode and decode again to the same arguments.
#include <boost/json/parse.hpp>
#include <boost/mp11/algorithm.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dzr/protocol/endpoints.hpp"

namespace {

template <dzr::Method M>
void check(const boost::json::value& body) {
  std::string encoded;
  try {
    encoded = dzr::encodeArguments(dzr::decodeArguments<M>(body));
  } catch (const dzr::DecodeError&) {
    return;
  }
  boost::system::error_code ec;
  const boost::json::value again = boost::json::parse(encoded, ec);
  if (ec || dzr::encodeArguments(dzr::decodeArguments<M>(again)) != encoded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr std::size_t methods = boost::mp11::mp_size<dzr::AllMethods>::value;
  const std::size_t method = data[0] % methods;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  boost::system::error_code ec;
  const boost::json::value body = boost::json::parse(text, ec);
  if (ec || !body.is_object()) return 0;  // refused before any method sees it
  boost::mp11::mp_with_index<methods>(
      method, [&](auto index) { check<boost::mp11::mp_at_c<dzr::AllMethods, index>>(body); });
  return 0;
}
