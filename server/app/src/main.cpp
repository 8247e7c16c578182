// dazururare-server: the application server of the venue's desktop client.
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <csignal>
#include <iostream>
#include <mutex>

#include "dzr/oidc/http_fetcher.hpp"
#include "dzr/oidc/id_token_verifier.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/config.hpp"
#include "dzr/server/identity_provider.hpp"
#include "dzr/server/live/change_feed.hpp"
#include "dzr/server/live/clock_events.hpp"
#include "dzr/server/schema.hpp"
#include "dzr/storage/migrate.hpp"
#include "dzr/transport/http_server.hpp"

extern char** environ;

namespace {

std::mutex logMutex;

void logLine(std::string_view line) {
  std::lock_guard lock(logMutex);
  std::clog << line << std::endl;
}

// Every connection is a file: take all the process may have.
void raiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) logLine("could not raise the open-file limit");
  }
}

// Answers of a few hundred kilobytes are common (a fortnight of bookings). By default glibc maps
// and unmaps each such buffer afresh, paying page faults on every call; keeping them in the heap
// lets calls reuse the memory.
void keepLargeBuffersInTheHeap() {
  mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

// After a burst of closed connections (clients that did not read leave their unsent frames
// behind) the freed memory lies all over the heaps, not only at their tops where the trim
// threshold would give it back: hand every free page back. (With 200 such connections a 32 MiB
// trim threshold alone still held all of their 250 MiB two minutes later; this gives it back.)
void returnFreedMemory() {
  malloc_trim(0);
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
  useTimeZone(config.timeZone);  // before any thread starts
  keepLargeBuffersInTheHeap();

  // Signals are waited for by the main thread only; every thread started later inherits the
  // blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    const ThreadCounts threads = threadCountsFor(config, usableCores());
    // A call that cannot get a connection soon gives up well within its deadline.
    db::Database database =
        db::Database::open(config.databaseUrl, {.poolSize = threads.databaseConnections,
                                                .acquireTimeout = std::chrono::seconds(10),
                                                .log = logLine});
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
        return SignedIn{verified.sub, verified.name, verified.email, verified.emailVerified};
      } catch (const oidc::ProviderUnavailable& e) {
        throw SignInUnavailable(e.what());
      } catch (const oidc::TokenError& e) {
        throw Unauthenticated(e.what());
      }
    };

    if (config.bootstrapEmail.empty()) {
      logLine(
          "warning: no bootstrap e-mail is set (--bootstrap-email): whoever signs in first can "
          "make themselves superadmin");
    }
    CallService calls(database, verify, logLine);
    calls.answerKnownCallersAtOnce(
        [&verifier](std::string_view token) { return verifier.knownSubject(token); });
    registerAllMethods(calls, {.bootstrapEmail = config.bootstrapEmail.empty()
                                                     ? std::nullopt
                                                     : std::optional(config.bootstrapEmail),
                               .removeAccount = identityAccountRemover(config)});

    ChangeFeed feed(database, logLine);
    ClockEvents clockEvents(database, feed, logLine);
    auto live = std::make_shared<LiveStreams>(database, calls, feed, logLine);
    raiseOpenFileLimit();
    transport::ServerOptions options{.address = config.listenHost,
                                     .port = config.listenPort,
                                     .maxConnections = config.maxConnections,
                                     .maxConnectionsPerAddress = config.maxConnectionsPerAddress,
                                     .busy = CallService::busyResponse()};
    options.webSocket.maxQueuedBytes = config.maxUnsentPerConnection;
    options.returnMemory = returnFreedMemory;
    options.ioThreads = threads.ioThreads;
    options.workerThreads = threads.workers;
    logLine("dazururare-server: " + std::to_string(threads.ioThreads) + " I/O threads, " +
            std::to_string(threads.workers) + " workers");
    transport::HttpServer server(std::move(options), calls.transportCalls(), live, logLine);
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
