#pragma once

// The server's certificate and key for HTTPS and WSS (OpenSSL behind this header).
//
// Only TLS 1.2 and 1.3 are spoken, without compression or renegotiation; for TLS 1.2 the
// server picks from a short list of forward-secret AEAD suites. reload() reads both files
// again: connections accepted afterwards use the new pair, connections already open keep
// theirs, so a renewed certificate takes effect without dropping anyone.

#include <memory>
#include <stdexcept>
#include <string>

namespace dzr::transport {

// A certificate or key that cannot be used; the message is one line for the operator (file
// names and OpenSSL's reason, never key material).
class TlsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TlsCredentials {
 public:
  // certificateChainFile: PEM, the server's certificate first, then any intermediates.
  // privateKeyFile: PEM, the key of that certificate. Throws TlsError.
  TlsCredentials(std::string certificateChainFile, std::string privateKeyFile);
  ~TlsCredentials();

  TlsCredentials(const TlsCredentials&) = delete;
  TlsCredentials& operator=(const TlsCredentials&) = delete;

  // Reads both files again. On TlsError the pair in use stays. Thread-safe.
  void reload();

  // Defined in src/tls_context.hpp, for the sessions.
  struct State;
  State& state() const { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

}  // namespace dzr::transport
