#pragma once
// Why a sign-in did not complete. The login card shows most such failures through the generic
// friendly text; the few the user can act on carry a Dutch text of their own. The code and
// message are for whoever reads the failure in a debugger or test.

#include <string>

#include "common/friendly_error.hpp"

namespace dzr::auth {

class SignInError : public app::UserFacingError {
 public:
  SignInError(std::string code, const std::string& message, QString userText = {})
      : UserFacingError(message, std::move(userText)), code_(std::move(code)) {}
  /// "CANCELED", "STATE_MISMATCH", "DISCOVERY", "LISTENER", "BROWSER", "TOKEN", "STORAGE", …
  const std::string& code() const noexcept { return code_; }

 private:
  std::string code_;
};

}  // namespace dzr::auth
