#pragma once

// Keys, tokens and TLS identities made on the fly for the tests.

#include <openssl/types.h>
#include <boost/json/object.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dzr::oidc::test {

struct TestKey {
  std::string kid;
  std::string alg;  // "RS256" or "ES256"
  std::shared_ptr<EVP_PKEY> pkey;

  boost::json::object jwk() const;  // public part, with kid, use and alg
  std::string publicPem() const;
};

TestKey makeRsaKey(std::string kid, int bits = 2048);
TestKey makeEcKey(std::string kid);

std::string jwks(const std::vector<boost::json::object>& keys);

// Compact JWS signed with the key's own algorithm, whatever the header says.
std::string sign(const TestKey& key, const boost::json::object& header,
                 const boost::json::object& claims);
std::string signRaw(const TestKey& key, std::string_view header_json,
                    std::string_view payload_json);
std::string signHs256(const boost::json::object& header, const boost::json::object& claims,
                      std::string_view secret);

struct TlsIdentity {
  std::shared_ptr<SSL_CTX> server;  // self-signed certificate for `dns_name`
  std::string caFile;               // that certificate as PEM, to trust it
  std::shared_ptr<void> removeCaFile;
};
TlsIdentity makeTlsIdentity(const std::string& dns_name);

}  // namespace dzr::oidc::test
