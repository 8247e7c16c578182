// A call's body decoded as the server decodes it (from its text), for every method: the first
// byte picks the method, the rest is the body. Bad arguments must fail with DecodeError, never
// crash; what decodes must decode alike from the parsed value, and encode and decode again to
// the same arguments.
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
void check(std::string_view body) {
  std::string encoded;
  try {
    encoded = dzr::encodeArguments(dzr::decodeArguments<M>(body));
  } catch (const dzr::DecodeError&) {
    return;
  }
  boost::system::error_code ec;
  const boost::json::value parsed = boost::json::parse(body, ec);
  if (ec || dzr::encodeArguments(dzr::decodeArguments<M>(parsed)) != encoded) std::abort();
  if (dzr::encodeArguments(dzr::decodeArguments<M>(std::string_view(encoded))) != encoded) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr std::size_t methods = boost::mp11::mp_size<dzr::AllMethods>::value;
  const std::size_t method = data[0] % methods;
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  boost::mp11::mp_with_index<methods>(
      method, [&](auto index) { check<boost::mp11::mp_at_c<dzr::AllMethods, index>>(body); });
  return 0;
}
