/*
 * Brings up a provider, a server and an HTTP client, and sends calls through them. The order is
 * fixed: the server needs the provider's issuer, and the client needs the server's port.
 * Destruction runs the other way, so the server has stopped before the folder with its SQLite file
 * is removed.
 */
#include "stack.hpp"

#include <stdexcept>

namespace dzr::server::testing {

Stack::Stack(const std::string& postgresUrl) {
  idp_ = std::make_unique<IdentityProvider>();
  server_ = std::make_unique<ServerProcess>(
      idp_->issuer(), postgresUrl.empty() ? "sqlite:" + data_.path() + "/db" : postgresUrl);
  http_ = std::make_unique<transport::testing::HttpClient>(server_->port());
}

transport::testing::HttpReply Stack::call(const std::string& token, const std::string& endpoint,
                                          const std::string& method, const std::string& arguments) {
  transport::testing::Headers headers{{"Content-Type", "application/json; charset=utf-8"}};
  // An empty token sends no Authorization header at all, which lets a test call without being
  // signed in.
  if (!token.empty()) headers.emplace_back("Authorization", "Bearer " + token);
  auto reply = http_->post("/" + endpoint + "/" + method, arguments, headers);
  // A refused call may close the connection ("Connection: close"): the next one needs a new one.
  if (!reply.keepAlive) {
    http_ = std::make_unique<transport::testing::HttpClient>(server_->port());
  }
  return reply;
}

std::string Stack::signIn(const std::string& account) {
  const std::string token = idp_->token(account);
  const auto reply =
      call(token, "auth", "loginWithZitadelToken", R"({"idToken":")" + token + R"("})");
  if (reply.status != 200) {
    throw std::runtime_error("sign-in of " + account + " failed: " + std::to_string(reply.status));
  }
  return token;
}

}  // namespace dzr::server::testing
