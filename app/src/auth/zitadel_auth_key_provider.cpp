/*
 * Builds the bearer header from the token store's current token on each call and keeps no copy
 * here.
 */
#include "auth/zitadel_auth_key_provider.hpp"

#include "auth/token_store.hpp"

namespace dzr::auth {

std::optional<QString> ZitadelAuthKeyProvider::authHeaderValue() {
  const std::optional<QString>& token = TokenStore::instance().current();
  if (!token) return std::nullopt;
  return QStringLiteral("Bearer ") + *token;
}

}  // namespace dzr::auth
