/*
 * Starts the end-to-end helpers as child processes and learns from their output where they listen.
 * The identity provider is started first, since its issuer URL is an argument of the server. Both
 * are started with port 0, and each constructor blocks until the child prints its listening line,
 * so a constructed object has a known address. Tokens come from separate short-lived node commands
 * whose last output line is the token.
 */
#include "e2e.hpp"

#include <stdexcept>

namespace dzr::server::testing {

std::string sourcePath(const std::string& relative) {
  return std::string(DZR_SOURCE_DIR) + "/" + relative;
}

namespace {

// Needs text without a trailing newline, which runCommand has already stripped; otherwise the
// result would be empty. For "note\nabc" the newline is at 4, so the text from 5 on, "abc", is
// returned.
std::string lastLine(const std::string& text) {
  const auto start = text.find_last_of('\n');
  return start == std::string::npos ? text : text.substr(start + 1);
}

}  // namespace

IdentityProvider::IdentityProvider(const std::string& managementToken) {
  std::map<std::string, std::string> environment;
  if (!managementToken.empty()) environment["IDP_MANAGEMENT_TOKEN"] = managementToken;
  // The same key folder is passed to mint.mjs later, so minted tokens use this provider's keys.
  // The folder is declared before the process and therefore outlives it on destruction.
  process_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"node", sourcePath("tools/idp/server.mjs"), "--port", "0", "--keys",
                               keys_.path()},
      environment);
  const auto line = process_->waitForLine("listening on ");
  if (!line) throw std::runtime_error("identity provider did not start: " + process_->output());
  issuer_ = line->substr(line->find("http://"));
}

std::string IdentityProvider::token(const std::string& account, const std::string& clientId) const {
  return lastLine(runCommand({"node", sourcePath("tools/idp/get-token.mjs"), "--issuer", issuer_,
                              "--account", account, "--client-id", clientId}));
}

std::string IdentityProvider::mint(const std::string& claimsJson, const std::string& alg) const {
  return lastLine(runCommand({"node", sourcePath("tools/idp/mint.mjs"), "--keys", keys_.path(),
                              "--claims", claimsJson, "--alg", alg}));
}

ServerProcess::ServerProcess(const std::string& issuer, const std::string& databaseUrl,
                             std::vector<std::string> extraArguments,
                             std::map<std::string, std::string> environment,
                             const std::string& binary) {
  std::vector<std::string> argv = {binary.empty() ? DZR_SERVER_BINARY : binary,
                                   "--listen",
                                   "127.0.0.1:0",
                                   "--database",
                                   databaseUrl,
                                   "--oidc-issuer",
                                   issuer,
                                   "--oidc-client-id",
                                   kClientId};
  argv.insert(argv.end(), extraArguments.begin(), extraArguments.end());
  process_ = std::make_unique<ChildProcess>(argv, environment);
  const auto line = process_->waitForLine("listening on 127.0.0.1:");
  if (!line) throw std::runtime_error("server did not start: " + process_->output());
  const auto at = line->find("127.0.0.1:") + 10;
  port_ = static_cast<std::uint16_t>(std::stoi(line->substr(at)));
}

}  // namespace dzr::server::testing
