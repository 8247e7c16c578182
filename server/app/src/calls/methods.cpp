#include "app/src/calls/methods.hpp"

namespace dzr::server {

void registerAllMethods(CallService& calls, const MethodSettings& settings) {
  registerAuthMethods(calls, settings.bootstrapEmail);
  registerLocationMethods(calls);
  registerRoleMethods(calls);
  registerUserMethods(calls, settings.removeAccount);
}

}  // namespace dzr::server
