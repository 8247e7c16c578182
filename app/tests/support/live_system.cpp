/*
 * Brings up a provider, a server that trusts it and one signed-in account, then hands out API
 * clients for that system. The constructor works in that order and stops at the first failed
 * start, with the reason in error_. Check the error before asking for a client or the address,
 * because server_ may still be null.
 */
#include "live_system.hpp"

namespace dzr::auth::test {
namespace {

class FixedToken : public client::AuthenticationKeyProvider {
 public:
  // The header is built once and never renewed, so a client keeps the token it was made with.
  explicit FixedToken(std::string token) : header_(QString::fromStdString("Bearer " + token)) {}
  std::optional<QString> authHeaderValue() override { return header_; }

 private:
  QString header_;
};

}  // namespace

SignedInSystem::SignedInSystem() {
  if (idp_.issuer().isEmpty()) {
    error_ = idp_.error().toStdString();
    return;
  }
  server_ = std::make_unique<LocalServer>(idp_.issuer());
  if (server_->url().isEmpty()) {
    error_ = server_->error().toStdString();
    return;
  }
  token_ = idTokenFor(idp_.issuer(), QStringLiteral("anna"));
  const auto anna = newClient();
  const auto login = await(anna->auth.loginWithZitadelToken(token_));
  // Runs after the login, with the same client and token. Both are awaited before the check, so
  // the message can carry either failure or both.
  const auto bootstrap = await(anna->auth.bootstrapSuperadmin());
  if (!login.value || !bootstrap.value)
    error_ = "sign-in failed: " + login.failure + bootstrap.failure;
}

SignedInSystem::~SignedInSystem() = default;

std::unique_ptr<client::Client> SignedInSystem::newClient() const {
  return std::make_unique<client::Client>(server_->url(), std::make_shared<FixedToken>(token_));
}

// The new account signs in with its own token. On failure the result is null and failure says why;
// on success failure is left untouched.
std::unique_ptr<client::Client> SignedInSystem::newClientAs(const QString& account,
                                                            std::string& failure) const {
  const std::string token = idTokenFor(idp_.issuer(), account);
  auto client = std::make_unique<client::Client>(server_->url(), std::make_shared<FixedToken>(token));
  const auto login = await(client->auth.loginWithZitadelToken(token));
  if (!login.value) {
    failure = "sign-in of " + account.toStdString() + " failed: " + login.failure;
    return nullptr;
  }
  return client;
}

// Same account and token as newClient(), but requests go to the given address instead of the
// server's own.
std::unique_ptr<client::Client> SignedInSystem::newClient(const QUrl& through) const {
  return std::make_unique<client::Client>(through, std::make_shared<FixedToken>(token_));
}

const QUrl& SignedInSystem::serverUrl() const {
  return server_->url();
}

std::optional<std::int64_t> SignedInSystem::demoLocation(client::Client& client,
                                                         std::string& failure) {
  const auto location = await(client.location.create("Demo Utrecht"));
  if (!location.value) {
    failure = location.failure;
    return std::nullopt;
  }
  // Seeding needs the id of the location just created and gets 30 s instead of the default 15.
  // After a timeout await leaves its failure text empty, so judge by the missing value, not by the
  // text.
  const auto seeded = await(client.demoData.seedDemoData(*location.value->id), 30000);
  if (!seeded.value) {
    failure = seeded.failure;
    return std::nullopt;
  }
  return location.value->id;
}

}  // namespace dzr::auth::test
