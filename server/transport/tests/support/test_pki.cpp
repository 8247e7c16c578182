/*
 * Builds a three-level X.509 chain with OpenSSL and writes the parts a server and its clients need
 * as PEM. Constructing the object generates the root and the intermediate in memory, creates a
 * temporary folder and stores the root certificate there. Each server certificate requested later
 * gets a new key and is signed by that same intermediate. The two authority keys are never written
 * to disk. Failed checks surface as std::runtime_error naming the step.
 */
#include "test_pki.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace dzr::transport::testing {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Certificate = std::unique_ptr<X509, CertificateFree>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test PKI: ") + what + " failed");
}

Key newKey() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "EVP_EC_gen");
  return key;
}

// Borrowed pointers: the certificate and key must outlive the signing call.
struct Issuer {
  X509* certificate;
  EVP_PKEY* key;
};

// Signed by `issuer`, or by itself when there is none.
Certificate makeCertificate(EVP_PKEY* subjectKey, const char* commonName, bool authority,
                            const Issuer* issuer) {
  // Shared by all objects in the process, so certificates of one issuer never repeat a serial
  // number.
  static std::atomic<long> serial{1};
  Certificate certificate(X509_new());
  X509* x = certificate.get();
  // The field counts from zero: 2 means X.509 v3, the version that has extensions.
  check(X509_set_version(x, 2) == 1, "X509_set_version");
  ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
  // Valid from an hour ago, for 30 days from now.
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 30L * 24 * 3600);
  check(X509_set_pubkey(x, subjectKey) == 1, "X509_set_pubkey");
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("dazuRurare tests"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509* issuedBy = issuer ? issuer->certificate : x;
  check(X509_set_issuer_name(x, X509_get_subject_name(issuedBy)) == 1, "X509_set_issuer_name");

  // Gives the key identifiers their sources: "hash" is computed from the subject's key,
  // "keyid:always" copies the issuer's subject key identifier and fails if there is none. The root
  // is its own issuer, so its subject key identifier must be added before its authority key
  // identifier, as listed.
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuedBy, x, nullptr, nullptr, 0);
  const std::vector<std::pair<int, const char*>> extensions =
      authority
          ? std::vector<std::pair<int, const char*>>{{NID_basic_constraints, "critical,CA:TRUE"},
                                                     {NID_key_usage,
                                                      "critical,keyCertSign,cRLSign"},
                                                     {NID_subject_key_identifier, "hash"},
                                                     {NID_authority_key_identifier, "keyid:always"}}
          : std::vector<std::pair<int, const char*>>{
                {NID_basic_constraints, "critical,CA:FALSE"},
                {NID_key_usage, "critical,digitalSignature"},
                {NID_ext_key_usage, "serverAuth"},
                {NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                {NID_authority_key_identifier, "keyid:always"}};
  for (const auto& [nid, value] : extensions) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "X509V3_EXT_conf_nid");
    // Adds a copy, so the original is freed here.
    X509_add_ext(x, extension, -1);
    X509_EXTENSION_free(extension);
  }
  // Must come last, since the signature covers everything set above. The result is the signature's
  // length, hence the test for more than 0.
  check(X509_sign(x, issuer ? issuer->key : subjectKey, EVP_sha256()) > 0, "X509_sign");
  return certificate;
}

void writeFile(const std::string& path, const std::vector<X509*>& certificates,
               EVP_PKEY* key = nullptr) {
  FILE* file = std::fopen(path.c_str(), "w");
  check(file != nullptr, "fopen");
  bool ok = true;
  for (X509* certificate : certificates) ok = ok && PEM_write_X509(file, certificate) == 1;
  // No cipher and no passphrase: the key is stored unencrypted.
  if (key) ok = ok && PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // fclose() stands first so that the file is closed even after a failed write; it also reports
  // data that could not be flushed.
  ok = std::fclose(file) == 0 && ok;
  check(ok, "writing PEM");
}

}  // namespace

// The order of the members matters: initialisers run from top to bottom, and each uses the keys
// and certificates above it.
struct TestPki::Authority {
  Key rootKey = newKey();
  Certificate root = makeCertificate(rootKey.get(), "Test root CA", true, nullptr);
  Key intermediateKey = newKey();
  Issuer rootIssuer{root.get(), rootKey.get()};
  Certificate intermediate =
      makeCertificate(intermediateKey.get(), "Test intermediate CA", true, &rootIssuer);
};

TestPki::TestPki() : authority_(std::make_unique<Authority>()) {
  // mkdtemp() replaces the X's in place, so `pattern` afterwards holds the folder's real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "dzr-pki-XXXXXX").string();
  check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  folder_ = pattern;
  caFile_ = path("ca.pem");
  // Only the root goes in, so a client can verify a server only if the server sends the
  // intermediate along.
  writeFile(caFile_, {authority_->root.get()});
}

TestPki::~TestPki() {
  std::error_code ignored;
  // The overload with an error code does not throw on a failed removal, which a destructor must
  // not do.
  std::filesystem::remove_all(folder_, ignored);
}

std::string TestPki::path(const std::string& name) const {
  return folder_ + "/" + name;
}

void TestPki::writeServerCertificate(const std::string& chainFile,
                                     const std::string& keyFile) const {
  const Key key = newKey();
  const Issuer intermediate{authority_->intermediate.get(), authority_->intermediateKey.get()};
  const Certificate leaf = makeCertificate(key.get(), "localhost", false, &intermediate);
  // TLS expects the server's own certificate first, then its issuer's.
  writeFile(chainFile, {leaf.get(), authority_->intermediate.get()});
  writeFile(keyFile, {}, key.get());
}

}  // namespace dzr::transport::testing
