/*
 * Makes the keys, key set documents, signed tokens and TLS certificate the tests use, so that none
 * need to be stored with them. signRaw encodes header and payload, signs the joined text and
 * appends the signature; sign serializes JSON objects for it, while signHs256 computes a MAC
 * instead. Copies of a TestKey share one OpenSSL key through a shared_ptr. Failures caught by
 * check() surface as std::runtime_error.
 */
#include "test_keys.hpp"

#include <dzr/oidc/base64url.hpp>

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <boost/json/serialize.hpp>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include <unistd.h>
#include <stdexcept>

namespace dzr::oidc::test {
namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("OpenSSL failed: ") + what);
}

// Gives the number as big-endian bytes. With pad 0 it uses the fewest bytes, as a JWK wants for n
// and e; otherwise it fills with leading zeros to that length. OpenSSL allocates bn, so it is
// freed here.
std::string bnParam(const EVP_PKEY* pkey, const char* name, int pad = 0) {
  BIGNUM* bn = nullptr;
  check(EVP_PKEY_get_bn_param(pkey, name, &bn) == 1, name);
  std::string out(static_cast<std::size_t>(pad ? pad : BN_num_bytes(bn)), '\0');
  BN_bn2binpad(bn, reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(out.size()));
  BN_free(bn);
  return out;
}

std::string b64(std::string_view s) {
  return base64urlEncode(s);
}

std::string json(const boost::json::object& o) {
  return boost::json::serialize(o);
}

}  // namespace

boost::json::object TestKey::jwk() const {
  boost::json::object k{{"kid", kid}, {"use", "sig"}, {"alg", alg}};
  if (alg == "RS256") {
    k["kty"] = "RSA";
    k["n"] = b64(bnParam(pkey.get(), OSSL_PKEY_PARAM_RSA_N));
    k["e"] = b64(bnParam(pkey.get(), OSSL_PKEY_PARAM_RSA_E));
  } else {
    k["kty"] = "EC";
    k["crv"] = "P-256";
    // A JWK needs P-256 coordinates at their full 32 bytes. Without the padding, about one in 256
    // would start with a zero byte and come out short.
    k["x"] = b64(bnParam(pkey.get(), OSSL_PKEY_PARAM_EC_PUB_X, 32));
    k["y"] = b64(bnParam(pkey.get(), OSSL_PKEY_PARAM_EC_PUB_Y, 32));
  }
  return k;
}

std::string TestKey::publicPem() const {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  check(PEM_write_bio_PUBKEY(bio.get(), pkey.get()) == 1, "PEM_write_bio_PUBKEY");
  char* data = nullptr;
  // data points into the BIO's own buffer, so the text is copied before bio is freed.
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(n));
}

TestKey makeRsaKey(std::string kid, int bits) {
  EVP_PKEY* raw = EVP_RSA_gen(static_cast<unsigned>(bits));
  check(raw != nullptr, "EVP_RSA_gen");
  return TestKey{std::move(kid), "RS256", std::shared_ptr<EVP_PKEY>(raw, EVP_PKEY_free)};
}

TestKey makeEcKey(std::string kid) {
  EVP_PKEY* raw = EVP_EC_gen("P-256");
  check(raw != nullptr, "EVP_EC_gen");
  return TestKey{std::move(kid), "ES256", std::shared_ptr<EVP_PKEY>(raw, EVP_PKEY_free)};
}

std::string jwks(const std::vector<boost::json::object>& keys) {
  boost::json::array array;
  for (const auto& k : keys) array.push_back(k);
  return json(boost::json::object{{"keys", array}});
}

// Signs the text as given, without checking that it is JSON or that its alg fits the key. Tests
// rely on this to sign odd content.
std::string signRaw(const TestKey& key, std::string_view header_json,
                    std::string_view payload_json) {
  const std::string input = b64(header_json) + "." + b64(payload_json);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  check(EVP_DigestSignInit_ex(ctx.get(), nullptr, "SHA256", nullptr, nullptr, key.pkey.get(),
                              nullptr) == 1,
        "EVP_DigestSignInit_ex");
  std::size_t length = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(input.data());
  // Without a buffer this reports the largest possible size. A DER signature can be shorter, so
  // the string is cut to the length that the second call reports.
  check(EVP_DigestSign(ctx.get(), nullptr, &length, data, input.size()) == 1, "EVP_DigestSign");
  std::string sig(length, '\0');
  check(EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &length, data,
                       input.size()) == 1,
        "EVP_DigestSign");
  sig.resize(length);

  // JWS wants R and S as 32 bytes each, with leading zeros kept, where OpenSSL gives two DER
  // integers of varying length. The get0 calls return pointers owned by der, so it is freed after
  // both are copied.
  if (key.alg == "ES256") {  // DER -> R || S
    const auto* p = reinterpret_cast<const unsigned char*>(sig.data());
    ECDSA_SIG* der = d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(sig.size()));
    check(der != nullptr, "d2i_ECDSA_SIG");
    std::string raw(64, '\0');
    BN_bn2binpad(ECDSA_SIG_get0_r(der), reinterpret_cast<unsigned char*>(raw.data()), 32);
    BN_bn2binpad(ECDSA_SIG_get0_s(der), reinterpret_cast<unsigned char*>(raw.data()) + 32, 32);
    ECDSA_SIG_free(der);
    sig = raw;
  }
  return input + "." + b64(sig);
}

std::string sign(const TestKey& key, const boost::json::object& header,
                 const boost::json::object& claims) {
  return signRaw(key, json(header), json(claims));
}

// Uses HMAC-SHA-256 whatever alg the header names, and takes the secret as raw bytes.
std::string signHs256(const boost::json::object& header, const boost::json::object& claims,
                      std::string_view secret) {
  const std::string input = b64(json(header)) + "." + b64(json(claims));
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  check(HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
             reinterpret_cast<const unsigned char*>(input.data()), input.size(), mac,
             &length) != nullptr,
        "HMAC");
  return input + "." + b64(std::string_view(reinterpret_cast<char*>(mac), length));
}

TlsIdentity makeTlsIdentity(const std::string& dns_name) {
  const TestKey key = makeEcKey("tls");
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  X509* x = cert.get();
  // The field counts from zero, so 2 means X.509 version 3, which extensions require.
  check(X509_set_version(x, 2) == 1, "X509_set_version");
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600);
  check(X509_set_pubkey(x, key.pkey.get()) == 1, "X509_set_pubkey");
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(dns_name.c_str()), -1, -1, 0);
  // Issuer equals subject and the key signs itself, so a client can load this same certificate as
  // its CA.
  X509_set_issuer_name(x, name);
  X509V3_CTX v3;
  X509V3_set_ctx_nodb(&v3);
  X509V3_set_ctx(&v3, x, x, nullptr, nullptr, 0);
  for (const auto& [nid, value] :
       {std::pair{NID_subject_alt_name, "DNS:" + dns_name},
        std::pair{NID_basic_constraints, std::string("critical,CA:TRUE")}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value.c_str());
    check(ext != nullptr && X509_add_ext(x, ext, -1) == 1, "X509_add_ext");
    // X509_add_ext stores a copy, so this one is freed here.
    X509_EXTENSION_free(ext);
  }
  // Comes last, because the signature must cover the names, dates and extensions set above.
  check(X509_sign(x, key.pkey.get(), EVP_sha256()) > 0, "X509_sign");

  // The context takes its own references to certificate and key, so both may go when this function
  // returns.
  std::shared_ptr<SSL_CTX> server(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
  check(server && SSL_CTX_use_certificate(server.get(), x) == 1 &&
            SSL_CTX_use_PrivateKey(server.get(), key.pkey.get()) == 1,
        "server SSL_CTX");

  // The process id separates test programs running in parallel, the counter separates calls within
  // one.
  static std::atomic<int> counter{0};
  const auto path =
      std::filesystem::temp_directory_path() /
      ("oidc-test-ca-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".pem");
  // A shared_ptr holding null still runs its deleter, so the file is removed when the last copy of
  // the identity goes. It exists before fopen, so an exception there triggers the removal too.
  TlsIdentity identity{server, path.string(), std::shared_ptr<void>(nullptr, [path](void*) {
                         std::filesystem::remove(path);
                       })};
  std::FILE* f = std::fopen(identity.caFile.c_str(), "w");
  check(f != nullptr, "fopen");
  PEM_write_X509(f, x);
  std::fclose(f);
  return identity;
}

}  // namespace dzr::oidc::test
