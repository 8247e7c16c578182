#include "app/src/calls/methods.hpp"

namespace dzr::server {

void registerAdministrationMethods(CallService& calls) {
  (void)calls;
}

}  // namespace dzr::server
