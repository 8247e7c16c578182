// The identity provider's management interface, for deleting a person's account there.
#pragma once

#include "dzr/server/calls/methods.hpp"
#include "dzr/server/config.hpp"

namespace dzr::server {

/// Deletes accounts through the provider's management interface
/// (DELETE {url}/management/v1/users/{subject} with the management token); empty when the
/// server is not configured for it.
IdentityAccountRemover identityAccountRemover(const Config& config);

}  // namespace dzr::server
