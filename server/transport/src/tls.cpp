// The server's TLS context: protocol versions, suites and the certificate and key files.

#include "tls_context.hpp"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <fstream>

namespace dzr::transport {
namespace {

namespace ssl = boost::asio::ssl;

// TLS 1.2 only: forward secrecy and AEAD. TLS 1.3's own suites are all of that kind already.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

// OpenSSL's reason for the latest failure, and an empty error queue.
std::string openSslReason() {
  unsigned long last = 0;
  while (const unsigned long code = ERR_get_error()) last = code;
  if (last == 0) return "unknown reason";
  if (const char* reason = ERR_reason_error_string(last)) return reason;
  char text[256];
  ERR_error_string_n(last, text, sizeof text);
  return text;
}

void requireReadable(const std::string& path, const char* what) {
  if (!std::ifstream(path))
    throw TlsError("TLS: cannot read the " + std::string(what) + " " + path);
}

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// Never asks for a passphrase (OpenSSL's default would prompt on the terminal): the key file
// must be unencrypted, readable by the server's user only.
int noPassphrase(char*, int, int, void*) {
  return 0;
}

std::unique_ptr<EVP_PKEY, KeyDeleter> readPrivateKey(const std::string& path) {
  BIO* file = BIO_new_file(path.c_str(), "r");
  EVP_PKEY* key = file ? PEM_read_bio_PrivateKey(file, nullptr, noPassphrase, nullptr) : nullptr;
  BIO_free(file);
  if (!key) {
    throw TlsError("TLS: the private key " + path + " is not an unencrypted PEM private key (" +
                   openSslReason() + ")");
  }
  return std::unique_ptr<EVP_PKEY, KeyDeleter>(key);
}

std::shared_ptr<ssl::context> makeContext(const std::string& chainFile,
                                          const std::string& keyFile) {
  requireReadable(chainFile, "certificate file");
  requireReadable(keyFile, "private key");
  ERR_clear_error();
  auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
  SSL_CTX* native = context->native_handle();
  SSL_CTX_set_default_passwd_cb(native, noPassphrase);
  if (SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION) != 1 ||
      SSL_CTX_set_cipher_list(native, kTls12Ciphers) != 1)
    throw TlsError("TLS: OpenSSL refused the protocol settings (" + openSslReason() + ")");
  SSL_CTX_set_options(
      native, SSL_OP_NO_COMPRESSION | SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
  // Idle connections (most of them: a WebSocket per client) give their record buffers back
  // instead of holding some 34 KiB each.
  SSL_CTX_set_mode(native, SSL_MODE_RELEASE_BUFFERS);

  if (SSL_CTX_use_certificate_chain_file(native, chainFile.c_str()) != 1) {
    throw TlsError("TLS: the certificate file " + chainFile + " is not a PEM certificate chain (" +
                   openSslReason() + ")");
  }
  const auto key = readPrivateKey(keyFile);
  X509* leaf = SSL_CTX_get0_certificate(native);
  if (!leaf || X509_check_private_key(leaf, key.get()) != 1 ||
      SSL_CTX_use_PrivateKey(native, key.get()) != 1 || SSL_CTX_check_private_key(native) != 1) {
    ERR_clear_error();
    throw TlsError("TLS: the private key " + keyFile +
                   " does not belong to the first certificate of " + chainFile);
  }
  return context;
}

}  // namespace

TlsCredentials::TlsCredentials(std::string certificateChainFile, std::string privateKeyFile)
    : state_(std::make_unique<State>(std::move(certificateChainFile), std::move(privateKeyFile))) {
  state_->current.store(makeContext(state_->certificateChainFile, state_->privateKeyFile));
}

TlsCredentials::~TlsCredentials() = default;

void TlsCredentials::reload() {
  std::lock_guard lock(state_->reloading);
  state_->current.store(makeContext(state_->certificateChainFile, state_->privateKeyFile));
}

}  // namespace dzr::transport
