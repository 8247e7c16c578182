// One identity provider and one server, and a caller that talks HTTP to the server.
#pragma once

#include <memory>
#include <string>

#include "e2e.hpp"
#include "test_client.hpp"

namespace dzr::server::testing {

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

}  // namespace dzr::server::testing
