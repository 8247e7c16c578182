#include "app/src/calls/methods.hpp"

namespace dzr::server {

void registerBookingMethods(CallService& calls) {
  (void)calls;
}

}  // namespace dzr::server
