// The real parts for end-to-end tests: the local identity provider and the dazururare-server
// binary, each in its own process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "processes.hpp"

namespace dzr::server::testing {

inline constexpr const char* kClientId = "dazururare-desktop";

class IdentityProvider {
 public:
  /// With a management token, the provider's management interface is on.
  explicit IdentityProvider(const std::string& managementToken = {});
  const std::string& issuer() const { return issuer_; }
  /// A real ID token through the scripted browser sign-in.
  std::string token(const std::string& account, const std::string& clientId = kClientId) const;
  /// A token over any claims, signed with the provider's own key (or unsigned with
  /// alg "none").
  std::string mint(const std::string& claimsJson, const std::string& alg = "RS256") const;
  /// Stops the provider's process: from now on it cannot be reached.
  void stop() { process_->terminate(); }

 private:
  TempFolder keys_;
  std::unique_ptr<ChildProcess> process_;
  std::string issuer_;
};

class ServerProcess {
 public:
  /// `binary`: another build of the server (an unpacked package); empty for this build's.
  ServerProcess(const std::string& issuer, const std::string& databaseUrl,
                std::vector<std::string> extraArguments = {},
                std::map<std::string, std::string> environment = {},
                const std::string& binary = {});
  std::uint16_t port() const { return port_; }
  ChildProcess& process() { return *process_; }

 private:
  std::unique_ptr<ChildProcess> process_;
  std::uint16_t port_ = 0;
};

std::string sourcePath(const std::string& relative);

}  // namespace dzr::server::testing
