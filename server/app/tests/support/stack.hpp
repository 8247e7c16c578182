// The real parts for end-to-end tests: the local identity provider and dazururare-server
// processes, and a caller that talks HTTP to the server.
#pragma once

#include <memory>
#include <string>

#include "processes.hpp"
#include "test_client.hpp"

namespace dzr::server::testing {

inline constexpr const char* kClientId = "dazururare-desktop";

class IdentityProvider {
 public:
  IdentityProvider();
  const std::string& issuer() const { return issuer_; }
  const std::string& keysFolder() const { return keys_.path(); }
  /// A real ID token through the scripted browser sign-in.
  std::string token(const std::string& account, const std::string& clientId = kClientId) const;
  /// A token over any claims, signed with the provider's own key (or unsigned with
  /// alg "none").
  std::string mint(const std::string& claimsJson, const std::string& alg = "RS256") const;

 private:
  TempFolder keys_;
  std::unique_ptr<ChildProcess> process_;
  std::string issuer_;
};

class ServerProcess {
 public:
  ServerProcess(const std::string& issuer, const std::string& databaseUrl);
  std::uint16_t port() const { return port_; }
  ChildProcess& process() { return *process_; }

 private:
  std::unique_ptr<ChildProcess> process_;
  std::uint16_t port_ = 0;
};

/// The identity provider and one server on a fresh database: a SQLite file, or a PostgreSQL
/// database when given its URL.
class Stack {
 public:
  explicit Stack(const std::string& postgresUrl = {});
  IdentityProvider& idp() { return *idp_; }
  ServerProcess& server() { return *server_; }

  /// POST /endpoint/method with the arguments and, when given, the bearer token.
  transport::testing::HttpReply call(const std::string& token, const std::string& endpoint,
                                     const std::string& method,
                                     const std::string& arguments = "{}");
  /// Signs the account in (loginWithZitadelToken) and returns its token.
  std::string signIn(const std::string& account);

 private:
  TempFolder data_;
  std::unique_ptr<IdentityProvider> idp_;
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<transport::testing::HttpClient> http_;
};

std::string sourcePath(const std::string& relative);

}  // namespace dzr::server::testing
