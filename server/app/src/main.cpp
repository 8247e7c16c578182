// dazururare-server: the application server of the venue's desktop client.
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>

#include "dzr/metrics/listener.hpp"
#include "dzr/oidc/http_fetcher.hpp"
#include "dzr/oidc/id_token_verifier.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/config.hpp"
#include "dzr/server/identity_provider.hpp"
#include "dzr/server/live/change_feed.hpp"
#include "dzr/server/live/change_log_retention.hpp"
#include "dzr/server/live/clock_events.hpp"
#include "dzr/server/log_format.hpp"
#include "dzr/server/log_writer.hpp"
#include "dzr/server/schema.hpp"
#include "dzr/server/server_metrics.hpp"
#include "dzr/storage/migrate.hpp"
#include "dzr/storage/sqlite_file.hpp"
#include "dzr/transport/http_server.hpp"
#include "dzr/transport/tls.hpp"

extern char** environ;

namespace {

bool jsonLog = false;  // set before any thread starts

// Standard error, the journal under systemd. Destroyed after main returns: what is left goes out.
dzr::server::LogWriter& logOutput() {
  static dzr::server::LogWriter writer(STDERR_FILENO);
  return writer;
}

void writeLine(std::string_view line) {
  logOutput().write(line);
}

void logLine(std::string_view line) {
  if (jsonLog) {
    writeLine(dzr::server::jsonLogLine(std::chrono::system_clock::now(), dzr::server::levelOf(line),
                                       line));
  } else {
    writeLine(line);
  }
}

// What stops the server after start-up, in the log's format.
void fatal(std::string_view message) {
  logOutput().flush();  // what was logged before comes first
  if (jsonLog) {
    std::cerr << dzr::server::jsonLogLine(std::chrono::system_clock::now(), "error",
                                          "dazururare-server: " + std::string(message))
              << "\n";
  } else {
    std::cerr << "dazururare-server: " << message << "\n";
  }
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

// backup and restore: the SQLite file alone, without serving. Exit code 2 for a wrong command
// line or setting, 1 when the work fails; one line either way.
int runFileCommand(const std::vector<std::string>& args) {
  using namespace dzr;
  try {
    const auto command = server::loadFileCommand(args, environ);
    if (command.kind == server::FileCommand::Kind::backup) {
      db::backupSqlite(command.databaseUrl, command.file, {.overwrite = command.force});
      std::cout << "dazururare-server: backed up to " << command.file << "\n";
    } else {
      db::restoreSqlite(command.databaseUrl, command.file, server::schemaMigrations());
      std::cout << "dazururare-server: restored " << command.file << "\n";
    }
    return 0;
  } catch (const server::ConfigError& e) {
    std::cerr << "dazururare-server: " << e.what() << "\n";
    return 2;
  } catch (const std::invalid_argument& e) {
    std::cerr << "dazururare-server: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "dazururare-server: " << e.what() << "\n";
    return 1;
  }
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
  if (isFileCommand(args)) return runFileCommand(args);
  Config config;
  try {
    config = loadConfig(args, environ);
  } catch (const ConfigError& e) {
    std::cerr << "dazururare-server: " << e.what() << "\n";
    return 2;
  }
  // A certificate and key that will not do stop the start as a wrong setting does.
  std::shared_ptr<transport::TlsCredentials> tls;
  if (!config.tlsCertificateFile.empty()) {
    try {
      tls = std::make_shared<transport::TlsCredentials>(config.tlsCertificateFile,
                                                        config.tlsPrivateKeyFile);
    } catch (const transport::TlsError& e) {
      std::cerr << "dazururare-server: " << e.what() << "\n";
      return 2;
    }
  } else if (!isLoopbackHost(config.listenHost)) {
    logLine("warning: plain HTTP on " + config.listenHost +
            " (--insecure-listen): only a TLS proxy in front of the server may connect to it");
  }
  useTimeZone(config.timeZone);  // before any thread starts
  jsonLog = config.logFormat == Config::LogFormat::json;
  keepLargeBuffersInTheHeap();

  // Signals are waited for by the main thread only; every thread started later inherits the
  // blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);  // read the certificate and key again
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    // Made first, so that it outlives everything that reports to it.
    const bool withMetrics = !config.metricsHost.empty();
    ServerMetrics metrics;

    const ThreadCounts threads = threadCountsFor(config, usableCores());
    // A call that cannot get a connection soon gives up well within its deadline.
    db::Options databaseOptions{.poolSize = threads.databaseConnections,
                                .acquireTimeout = std::chrono::seconds(10),
                                .log = logLine};
    if (withMetrics) {
      databaseOptions.onRetry = [&metrics](int, const db::StorageError& e) { metrics.retried(e); };
      databaseOptions.onTransactionEnd = [&metrics](const db::TransactionEnd& end) {
        metrics.transactionEnded(end);
      };
    }
    db::Database database = db::Database::open(config.databaseUrl, std::move(databaseOptions));
    const auto applied = db::migrate(database, schemaMigrations());
    for (const auto version : applied) {
      logLine("database: applied migration " + std::to_string(version));
    }

    auto fetcher = oidc::makeHttpFetcher();
    oidc::IdTokenVerifierConfig verifierConfig{
        .issuer = config.oidcIssuer, .audience = config.oidcClientId, .log = logLine};
    if (withMetrics) {
      verifierConfig.onKeyFetch = [&metrics](bool succeeded) { metrics.keyFetched(succeeded); };
    }
    oidc::IdTokenVerifier verifier(std::move(verifierConfig), fetcher);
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
    calls.checkProviderWith([&verifier] { return verifier.keysMissing(); });
    ImportObserver onImport;
    if (withMetrics)
      onImport = [&metrics](const ImportReport& report) { metrics.imported(report); };
    calls.answerKnownCallersAtOnce(
        [&verifier](std::string_view token) { return verifier.knownSubject(token); });
    registerAllMethods(calls, {.bootstrapEmail = config.bootstrapEmail.empty()
                                                     ? std::nullopt
                                                     : std::optional(config.bootstrapEmail),
                               .removeAccount = identityAccountRemover(config),
                               .onImport = std::move(onImport)});

    ChangeFeed feed(database, logLine);
    ClockEvents clockEvents(database, feed, logLine);
    ChangeLogRetention changeLogRetention(database, config.changeLogDays, logLine);
    auto live = std::make_shared<LiveStreams>(database, calls, feed, logLine);
    raiseOpenFileLimit();
    transport::ServerOptions options{.address = config.listenHost,
                                     .port = config.listenPort,
                                     .maxConnections = config.maxConnections,
                                     .maxConnectionsPerAddress = config.maxConnectionsPerAddress,
                                     .busy = CallService::busyResponse()};
    options.webSocket.maxQueuedBytes = config.maxUnsentPerConnection;
    options.returnMemory = returnFreedMemory;
    // In json mode the application writes the access lines itself, as JSON.
    options.logCalls = !jsonLog;
    if (withMetrics || jsonLog) {
      options.onCall = [&metrics, &calls, withMetrics](const transport::CallRecord& call) {
        if (withMetrics) metrics.call(call, calls.has(call.endpoint, call.method));
        if (jsonLog) writeLine(jsonCallLine(std::chrono::system_clock::now(), call));
      };
    }
    options.tls = tls;
    options.ioThreads = threads.ioThreads;
    options.workerThreads = threads.workers;
    logLine("dazururare-server: " + std::to_string(threads.ioThreads) + " I/O threads, " +
            std::to_string(threads.workers) + " workers");
    transport::HttpServer server(std::move(options), calls.transportCalls(), live, logLine);
    server.start();
    logLine("dazururare-server: listening on " + config.listenHost + ":" +
            std::to_string(server.port()) + ", database " + database.displayUrl() +
            (tls ? ", TLS" : ""));

    std::optional<metrics::Listener> metricsListener;
    if (withMetrics) {
      metrics.watch(server);
      metrics.watch(calls);
      metrics.watch(feed);
      metricsListener.emplace(
          config.metricsHost, config.metricsPort, [&metrics] { return metrics.render(); }, logLine);
      metricsListener->start();
      logLine("dazururare-server: serving /metrics at " + config.metricsHost + ":" +
              std::to_string(metricsListener->port()));
    }

    int signal = 0;
    while (sigwait(&signals, &signal) == 0 && signal == SIGHUP) {
      if (!tls) {
        logLine("SIGHUP: no TLS certificate to read again");
        continue;
      }
      try {
        tls->reload();
        logLine("TLS: certificate and key read again; new connections use them");
      } catch (const transport::TlsError& e) {
        logLine(std::string(e.what()) + "; the previous certificate stays in use");
      }
    }
    logLine("dazururare-server: stopping");
    if (metricsListener) metricsListener->stop();
    server.stop();
  } catch (const std::exception& e) {
    fatal(e.what());
    return 1;
  }
  return 0;
}
