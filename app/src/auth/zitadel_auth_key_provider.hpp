#pragma once
// The bearer value of every server call: "Bearer " + the stored ID token, or nothing when no one
// is signed in (the call then goes without an "authorization" header).

#include <memory>
#include <optional>

#include <QString>

#include "auth/zitadel_auth_service.hpp"
#include "dzr/client/client_core.hpp"

namespace dzr::auth {

class ZitadelAuthKeyProvider : public client::AuthenticationKeyProvider {
 public:
  explicit ZitadelAuthKeyProvider(
      std::shared_ptr<ZitadelAuthService> service = std::make_shared<ZitadelAuthService>())
      : service_(std::move(service)) {}

  /// Asked before every call, so a sign-out counts from the very next one.
  std::optional<QString> authHeaderValue() override;

  ZitadelAuthService& service() const { return *service_; }

 private:
  std::shared_ptr<ZitadelAuthService> service_;
};

}  // namespace dzr::auth
