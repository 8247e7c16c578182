#pragma once

// What the sessions take from TlsCredentials: the context new connections are accepted with.
// Nothing outside src/ includes this.

#include <dzr/transport/tls.hpp>

#include <boost/asio/ssl/context.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace dzr::transport {

struct TlsCredentials::State {
  const std::string certificateChainFile;
  const std::string privateKeyFile;
  // Each connection keeps the context it was accepted with for as long as it lives, so a
  // reload swaps this pointer only.
  std::atomic<std::shared_ptr<boost::asio::ssl::context>> current;
  std::mutex reloading;  // one reload at a time
};

}  // namespace dzr::transport
