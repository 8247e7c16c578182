#pragma once
// Why a sign-in did not complete. The login card shows every such failure through the generic
// friendly text; the code and message are for whoever reads the failure in a debugger or test.

#include <stdexcept>
#include <string>

namespace dzr::auth {

class SignInError : public std::runtime_error {
 public:
  SignInError(std::string code, const std::string& message)
      : std::runtime_error(message), code_(std::move(code)) {}
  /// "CANCELED", "STATE_MISMATCH", "DISCOVERY", "LISTENER", "BROWSER", "TOKEN", "STORAGE", …
  const std::string& code() const noexcept { return code_; }

 private:
  std::string code_;
};

}  // namespace dzr::auth
