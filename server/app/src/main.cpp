// dazururare-server: the application server of the venue's desktop client.
#include <pthread.h>
#include <csignal>
#include <iostream>
#include <mutex>

#include "app/src/calls/methods.hpp"
#include "app/src/config.hpp"
#include "app/src/identity_provider.hpp"
#include "app/src/live/change_feed.hpp"
#include "app/src/schema.hpp"
#include "dzr/oidc/http_fetcher.hpp"
#include "dzr/oidc/id_token_verifier.hpp"
#include "dzr/transport/http_server.hpp"
#include "storage/migrate.hpp"

extern char** environ;

namespace {

std::mutex logMutex;

void logLine(std::string_view line) {
  std::lock_guard lock(logMutex);
  std::clog << line << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace dzr;
  using namespace dzr::server;

  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << configUsage();
    return 0;
  }
  Config config;
  try {
    config = loadConfig(args, environ);
  } catch (const ConfigError& e) {
    std::cerr << "dazururare-server: " << e.what() << "\n";
    return 2;
  }

  // Signals are waited for by the main thread only; every thread started later inherits the
  // blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    db::Database database = db::Database::open(config.databaseUrl, {.log = logLine});
    const auto applied = db::migrate(database, schemaMigrations());
    for (const auto version : applied) {
      logLine("database: applied migration " + std::to_string(version));
    }

    auto fetcher = oidc::makeHttpFetcher();
    oidc::IdTokenVerifier verifier(
        {.issuer = config.oidcIssuer, .audience = config.oidcClientId, .log = logLine}, fetcher);
    const TokenVerifier verify = [&verifier](std::string_view token) {
      try {
        const auto verified = verifier.verify(token);
        return SignedIn{verified.sub, verified.name, verified.email};
      } catch (const oidc::TokenError& e) {
        throw Unauthenticated(e.what());
      }
    };

    CallService calls(database, verify, logLine);
    registerAuthMethods(calls);
    registerLocationMethods(calls);
    registerRoleMethods(calls);
    registerUserMethods(calls, identityAccountRemover(config));

    ChangeFeed feed(database, logLine);
    auto live = std::make_shared<LiveStreams>(database, calls, feed, logLine);
    transport::HttpServer server(
        {.address = config.listenHost, .port = config.listenPort},
        [&calls](const transport::CallRequest& request) { return calls.handle(request); }, live,
        logLine);
    server.start();
    logLine("dazururare-server: listening on " + config.listenHost + ":" +
            std::to_string(server.port()) + ", database " + database.displayUrl());

    int signal = 0;
    sigwait(&signals, &signal);
    logLine("dazururare-server: stopping");
    server.stop();
  } catch (const std::exception& e) {
    std::cerr << "dazururare-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
