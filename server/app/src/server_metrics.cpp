/*
 * Turns what happens in the running server into counters, histograms and gauges of one registry.
 * The constructor registers the metrics and creates the series whose labels are known beforehand.
 * From then on finished calls, ended transactions, retries, key fetches and imports are pushed in,
 * one method call per event. The watch overloads go the other way: they register callbacks that
 * read numbers the watched objects keep themselves, so those objects must live for as long as the
 * callbacks can run.
 */
#include "dzr/server/server_metrics.hpp"

#include <chrono>

namespace dzr::server {

namespace {

using metrics::Labels;

// Keeps the fraction, so 250 ms becomes 0.25, in the same unit as the histogram bounds.
double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Used only to create series in advance. imported() takes its label from the report, so a kind
// absent here gets its series with its first import.
const char* const kImportKinds[] = {"draaiboek", "keukenlijst", "hulpmiddelenlijst"};

}  // namespace

// The initialisers call registry_, so the class has to declare it before the other members:
// members are initialised in order of declaration. Metrics without labels are resolved to their
// single series here, which lets the methods below call add() on them directly.
ServerMetrics::ServerMetrics()
    : calls_(registry_.counter("dazururare_calls_total",
                               "Calls answered, by endpoint, method and HTTP status.",
                               {"endpoint", "method", "status"})),
      callSeconds_(registry_.histogram(
          "dazururare_call_duration_seconds",
          "Time from a call's header in to its answer written, by endpoint and method.",
          {"endpoint", "method"},
          {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10})),
      transactions_(registry_.counter(
          "dazururare_db_transactions_total",
          "Database transactions, by mode (read, write) and result (committed; rolled_back: the "
          "call refused; failed: a database error).",
          {"mode", "result"})),
      retries_(registry_.counter("dazururare_db_retries_total",
                                 "Transactions run again, by reason (conflict, unreachable).",
                                 {"reason"})),
      conflicts_(registry_
                     .counter("dazururare_db_conflicts_total",
                              "Conflicts the database reported, run again or given up on.")
                     .with({})),
      keyFetches_(registry_
                      .counter("dazururare_oidc_key_fetches_total",
                               "Fetches of the identity provider's key set, failed ones included.")
                      .with({})),
      keyFetchFailures_(registry_
                            .counter("dazururare_oidc_key_fetch_failures_total",
                                     "Fetches of the identity provider's key set that failed.")
                            .with({})),
      imports_(registry_.counter("dazururare_imports_total",
                                 "List imports, by kind and result (applied, failed).",
                                 {"kind", "result"})),
      importSeconds_(registry_.histogram("dazururare_import_duration_seconds",
                                         "Time an import took, from reading the file to its "
                                         "rows stored, by kind.",
                                         {"kind"}, {0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30, 60})),
      importRows_(registry_.counter("dazururare_import_rows_total",
                                    "Rows read from imported lists, by kind.", {"kind"})) {
  // The series of fixed labels exist from the start, at zero.
  for (const char* mode : {"read", "write"}) {
    // Two modes by three results make six series. The spellings must equal those
    // transactionEnded() passes, or a series would stay at zero beside the one that counts.
    for (const char* result : {"committed", "rolled_back", "failed"}) {
      transactions_.with({mode, result});
    }
  }
  for (const char* reason : {"conflict", "unreachable"}) retries_.with({reason});
  for (const char* kind : kImportKinds) {
    for (const char* result : {"applied", "failed"}) imports_.with({kind, result});
    importSeconds_.with({kind});
    importRows_.with({kind});
  }
}

// Calls that are not known share one pair of labels, so that the number of series does not grow
// with every name a caller makes up.
void ServerMetrics::call(const transport::CallRecord& call, bool known) {
  Labels names = known ? Labels{std::string(call.endpoint), std::string(call.method)}
                       : Labels{kUnknown, kUnknown};
  callSeconds_.with(names).observe(seconds(call.duration));
  // The histogram has no status label, so the status joins the names only after the duration is
  // observed. It must come last, as in the registered order endpoint, method, status.
  names.push_back(std::to_string(call.status));
  calls_.with(names).add();
}

// Without a commit, the presence of an error decides: with one the result is "failed", without one
// "rolled_back".
void ServerMetrics::transactionEnded(const db::TransactionEnd& end) {
  const char* result = end.committed ? "committed" : end.error ? "failed" : "rolled_back";
  transactions_.with({end.readOnly ? "read" : "write", result}).add();
  // Counts a conflict that ended the transaction, while retried() counts one that led to another
  // run. Reporting the same conflict to both would count it twice.
  if (end.error == db::ErrorKind::conflict) conflicts_.add();
}

// Every kind other than conflict is counted as unreachable, so a new reason for running again
// needs its own branch here and its own label in the constructor.
void ServerMetrics::retried(const db::StorageError& error) {
  if (error.kind() == db::ErrorKind::conflict) {
    conflicts_.add();
    retries_.with({"conflict"}).add();
  } else {
    retries_.with({"unreachable"}).add();
  }
}

// A failed fetch raises both counters; the successful ones are the difference.
void ServerMetrics::keyFetched(bool succeeded) {
  keyFetches_.add();
  if (!succeeded) keyFetchFailures_.add();
}

// A failed import adds its duration and its rows as well, so these two metrics cover more than the
// applied imports.
void ServerMetrics::imported(const ImportReport& report) {
  const std::string kind(report.kind);
  imports_.with({kind, report.applied ? "applied" : "failed"}).add();
  importSeconds_.with({kind}).observe(seconds(report.duration));
  importRows_.with({kind}).add(report.rows);
}

void ServerMetrics::watch(const transport::HttpServer& server) {
  registry_.gaugeFunction("dazururare_open_connections",
                          "Client connections open now, WebSockets among them.",
                          [&server] { return static_cast<double>(server.gauges().connections); });
  registry_.gaugeFunction("dazururare_open_websockets", "WebSocket connections open now.",
                          [&server] { return static_cast<double>(server.gauges().webSockets); });
  registry_.gaugeFunction("dazururare_open_streams",
                          "Live method streams open now (opening ones included).",
                          [&server] { return static_cast<double>(server.gauges().streams); });
}

// Each callback asks for the statistics anew, so hits and misses read one after the other may stem
// from slightly different moments.
void ServerMetrics::watch(const CallService& calls) {
  registry_.counterFunction("dazururare_answer_cache_hits_total",
                            "Cached reads answered with a kept answer.",
                            [&calls] { return calls.answerCacheStats().hits; });
  registry_.counterFunction("dazururare_answer_cache_misses_total",
                            "Cached reads whose answer had to be made.",
                            [&calls] { return calls.answerCacheStats().misses; });
}

void ServerMetrics::watch(const ChangeFeed& feed) {
  registry_.counterFunction("dazururare_change_events_sent_total",
                            "Change events sent to live streams, one per stream.",
                            [&feed] { return feed.stats().sent; });
  registry_.counterFunction(
      "dazururare_change_events_folded_total",
      "Changes folded into the event at the end of a burst's window instead of sent at once.",
      [&feed] { return feed.stats().folded; });
}

}  // namespace dzr::server
