#include "app/src/config.hpp"

#include <gtest/gtest.h>

namespace dzr::server {
namespace {

Config load(std::vector<std::string> args, std::vector<std::string> env = {}) {
  std::vector<const char*> pointers;
  for (const std::string& entry : env) pointers.push_back(entry.c_str());
  pointers.push_back(nullptr);
  return loadConfig(args, pointers.data());
}

const std::vector<std::string> kRequired = {"--oidc-issuer", "http://localhost:9011",
                                            "--oidc-client-id", "dazururare-desktop"};

TEST(Config, DefaultsOptionsAndEnvironment) {
  Config defaults = load(kRequired);
  EXPECT_EQ(defaults.listenHost, "127.0.0.1");
  EXPECT_EQ(defaults.listenPort, 8080);
  EXPECT_EQ(defaults.databaseUrl, "sqlite:var/dazururare.db");

  Config fromEnv = load(
      {}, {"DAZURURARE_OIDC_ISSUER=https://id.example.com", "DAZURURARE_OIDC_CLIENT_ID=abc",
           "DAZURURARE_LISTEN=0.0.0.0:9000", "DAZURURARE_DATABASE=postgresql://app@db:5432/venue"});
  EXPECT_EQ(fromEnv.oidcIssuer, "https://id.example.com");
  EXPECT_EQ(fromEnv.listenHost, "0.0.0.0");
  EXPECT_EQ(fromEnv.listenPort, 9000);
  EXPECT_EQ(fromEnv.databaseUrl, "postgresql://app@db:5432/venue");

  // Options win over the environment; "--name=value" works too.
  std::vector<std::string> args = kRequired;
  args.push_back("--listen=[::1]:0");
  Config both = load(args, {"DAZURURARE_LISTEN=0.0.0.0:9000"});
  EXPECT_EQ(both.listenHost, "::1");
  EXPECT_EQ(both.listenPort, 0);
}

TEST(Config, WrongSettingsStopStartUp) {
  const std::vector<std::vector<std::string>> cases = {
      {},                                                            // nothing required given
      {"--oidc-issuer", "http://localhost:9011"},                    // client id missing
      {"--oidc-issuer", "localhost:9011", "--oidc-client-id", "x"},  // not a URL
      {"--listen", "8080", "--oidc-issuer", "http://a", "--oidc-client-id", "x"},
      {"--listen", "host:99999", "--oidc-issuer", "http://a", "--oidc-client-id", "x"},
      {"--database", "mysql://x", "--oidc-issuer", "http://a", "--oidc-client-id", "x"},
      {"--colour", "blue", "--oidc-issuer", "http://a", "--oidc-client-id", "x"},
      {"--oidc-issuer"},  // value missing
      {"--idp-management-url", "http://a", "--oidc-issuer", "http://a", "--oidc-client-id", "x"},
  };
  for (const auto& args : cases) {
    EXPECT_THROW(load(args), ConfigError) << testing::PrintToString(args);
  }
}

TEST(Config, DatabasePasswordNeverOnTheCommandLine) {
  std::vector<std::string> args = kRequired;
  args.insert(args.end(), {"--database", "postgresql://app:geheim@db:5432/venue"});
  try {
    load(args);
    FAIL();
  } catch (const ConfigError& e) {
    EXPECT_EQ(std::string(e.what()).find("geheim"), std::string::npos);
  }
  EXPECT_EQ(load(kRequired, {"DAZURURARE_DATABASE=postgresql://app:geheim@db/venue"}).databaseUrl,
            "postgresql://app:geheim@db/venue");
  args.back() = "postgresql://app@db:5432/venue";
  EXPECT_EQ(load(args).databaseUrl, "postgresql://app@db:5432/venue");
}

TEST(Config, ManagementTokenOnlyFromEnvironment) {
  std::vector<std::string> args = kRequired;
  args.insert(args.end(), {"--idp-management-url", "http://localhost:9011"});
  EXPECT_EQ(load(args, {"DAZURURARE_IDP_MANAGEMENT_TOKEN=s3cret"}).idpManagementToken, "s3cret");
  EXPECT_THROW(load(args, {"DAZURURARE_IDP_MANAGEMENT_TOKEN_FILE=/nonexistent/file"}), ConfigError);
}

}  // namespace
}  // namespace dzr::server
