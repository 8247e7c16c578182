/*
 * Points the process's values at the peer, signed in as a fixed user, before each test.
 */
#include "page_on_screen.hpp"

#include "dzr/client/client.hpp"

namespace dzr::app::test {

void PageOnScreen::SetUp() {
  WindowTest::SetUp();
  globals.setClient(std::make_unique<client::Client>(peer.url()));
  globals.setCurrentUser(AppUser{.name = "Anna de Vries", .email = "anna@example.com"});
}

}  // namespace dzr::app::test
