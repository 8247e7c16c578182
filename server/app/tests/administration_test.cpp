#include "support/call_fixture.hpp"

namespace dzr::server::testing {
namespace {}  // namespace
}  // namespace dzr::server::testing
