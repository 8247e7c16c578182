// The endpoint objects against the protocol's list of methods: each method once, as an
// operation of its endpoint under its wire name. A method added to the protocol but not here,
// or put under another name or endpoint, stops the build.

#include <string_view>

#include "dzr/client/client.hpp"

namespace dzr::client {

namespace {

namespace mp = boost::mp11;

template <class T>
struct CallOf;
template <class M>
struct CallOf<Call<M>> {
  using type = M;
};

template <class Field>
using MethodOf = typename CallOf<detail::FieldType<Field>>::type;

template <class EndpointField>
using MethodsOf =
    mp::mp_rename<mp::mp_transform<MethodOf, FieldsOf<detail::FieldType<EndpointField>>>,
                  mp::mp_list>;

/// Every method that is an operation of the client, endpoint by endpoint.
using Forwarded =
    mp::mp_flatten<mp::mp_rename<mp::mp_transform<MethodsOf, FieldsOf<Client>>, mp::mp_list>>;

/// A member is named as on the wire, with a trailing underscore when that is a C++ keyword.
constexpr bool namedAs(std::string_view member, std::string_view wire) {
  return member == wire ||
         (member.size() == wire.size() + 1 && member.starts_with(wire) && member.back() == '_');
}

template <class M>
struct ForwardedOnce {
  static_assert(mp::mp_count<Forwarded, M>::value == 1,
                "every method of the protocol is one operation of the client");
  static constexpr bool value = true;
};

template <class... M>
constexpr bool everyMethodForwardedOnce(mp::mp_list<M...>) {
  return (ForwardedOnce<M>::value && ...);
}

constexpr bool namedAsOnTheWire() {
  bool named = true;
  mp::mp_for_each<FieldsOf<Client>>([&](auto endpoint) {
    using EndpointField = decltype(endpoint);
    mp::mp_for_each<FieldsOf<detail::FieldType<EndpointField>>>([&](auto operation) {
      constexpr MethodName wire = methodNameOf<MethodOf<decltype(operation)>>();
      named =
          named && namedAs(endpoint.name, wire.endpoint) && namedAs(operation.name, wire.method);
    });
  });
  return named;
}

static_assert(everyMethodForwardedOnce(AllMethods{}));
static_assert(mp::mp_size<Forwarded>::value == mp::mp_size<AllMethods>::value,
              "the client has an operation for a method outside the protocol");
static_assert(namedAsOnTheWire(), "an operation is named or placed otherwise than on the wire");
static_assert(std::is_same_v<detail::ParameterTypes<api::realtime::watchLocation>,
                             mp::mp_list<std::int64_t>>);

}  // namespace

std::unique_ptr<LocationWatch> Call<api::realtime::watchLocation>::operator()(
    std::int64_t locationId) const {
  auto watch = std::make_unique<LocationWatch>(locationId);
  client_->openStream(*watch, api::realtime::watchLocation{locationId});
  return watch;
}

}  // namespace dzr::client
