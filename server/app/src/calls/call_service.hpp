// Turns an HTTP call into a method call: finds the method and its rule, checks the caller's
// token and rights, decodes the arguments, runs the method in one transaction and encodes
// its result or its failure.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/src/calls/call_context.hpp"
#include "dzr/protocol/endpoints.hpp"
#include "dzr/transport/http_server.hpp"

namespace dzr::server {

/// Verifies a bearer ID token; throws Unauthenticated (with the reason, for the log).
using TokenVerifier = std::function<SignedIn(std::string_view token)>;
using Log = std::function<void(std::string_view line)>;

class CallService {
 public:
  CallService(db::Database& database, TokenVerifier verifier, Log log);

  /// Registers a method that only reads: it runs in a read-only transaction, which never
  /// waits for writers.
  template <Method M>
  void read(std::function<typename M::Result(CallContext&, const M&)> method) {
    add<M>(std::move(method), true);
  }
  /// Registers a method that changes data: all its writes go in one transaction.
  template <Method M>
  void write(std::function<typename M::Result(CallContext&, const M&)> method) {
    add<M>(std::move(method), false);
  }

  transport::CallResponse handle(const transport::CallRequest& request);

  /// The signed-in person of a token. Throws Unauthenticated.
  SignedIn verify(std::string_view token) const { return verifier_(token); }

 private:
  using Invoke = std::function<std::string(CallContext&, const json::value&)>;
  struct Entry {
    Invoke invoke;
    bool readOnly = false;
  };

  template <Method M>
  void add(std::function<typename M::Result(CallContext&, const M&)> method, bool readOnly) {
    constexpr MethodName name = methodNameOf<M>();
    add(name, readOnly,
        [method = std::move(method)](CallContext& ctx, const json::value& arguments) {
          const M decoded = decodeArguments<M>(arguments);
          if constexpr (std::is_void_v<typename M::Result>) {
            method(ctx, decoded);
            return std::string();
          } else {
            return encodeToString(method(ctx, decoded));
          }
        });
  }

  void add(MethodName name, bool readOnly, Invoke invoke);

  db::Database& database_;
  TokenVerifier verifier_;
  Log log_;
  std::unordered_map<std::string, Entry> methods_;
};

}  // namespace dzr::server
