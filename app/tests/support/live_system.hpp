#pragma once
// The real parts for end-to-end tests of a page's view-model: the local identity provider and
// the application server on free ports, with Anna signed in as the first user (superadmin), and
// clients that call as her: one for the page under test, more for "another desk" whose changes
// the page must see.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QString>
#include <QUrl>

#include "auth_test_support.hpp"
#include "dzr/client/client.hpp"

namespace dzr::auth::test {

class SignedInSystem {
 public:
  SignedInSystem();
  ~SignedInSystem();

  /// Empty when everything runs; else why not (the test skips).
  const std::string& error() const { return error_; }
  /// The identity provider, for a test that signs someone else in through it.
  const QUrl& issuer() const { return idp_.issuer(); }
  /// Another client signed in as Anna.
  std::unique_ptr<client::Client> newClient() const;
  /// A client signed in as another account of the identity provider ("bram", …), who must have
  /// been invited; null with the failure in `failure` when the sign-in is refused.
  std::unique_ptr<client::Client> newClientAs(const QString& account, std::string& failure) const;
  /// The same, calling the server at `through` (a relay in front of it).
  std::unique_ptr<client::Client> newClient(const QUrl& through) const;
  const QUrl& serverUrl() const;
  /// A new location "Demo Utrecht" with today's demo data, made through `client`: its id, or
  /// nothing with the failure in `failure`.
  static std::optional<std::int64_t> demoLocation(client::Client& client, std::string& failure);

 private:
  LocalIdentityProvider idp_;
  std::unique_ptr<LocalServer> server_;
  std::string token_;
  std::string error_;
};

}  // namespace dzr::auth::test
