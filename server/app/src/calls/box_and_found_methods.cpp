#include "app/src/calls/methods.hpp"

namespace dzr::server {

void registerBoxAndFoundMethods(CallService& calls) {
  (void)calls;
}

}  // namespace dzr::server
