// The server's metrics: what the transport, the database, the identity provider's verifier, the
// answer cache, the change feed and the imports report, in one registry for GET /metrics.
#pragma once

#include <functional>
#include <string>

#include "dzr/metrics/registry.hpp"
#include "dzr/server/calls/call_service.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/live/change_feed.hpp"
#include "dzr/storage/database.hpp"
#include "dzr/transport/http_server.hpp"

namespace dzr::server {

class ServerMetrics {
 public:
  ServerMetrics();

  /// A call answered. Only the server's own methods get labels of their own (`known`): names
  /// made up by callers all count under "(unknown)", so that no caller can grow the label sets.
  void call(const transport::CallRecord& call, bool known);
  void transactionEnded(const db::TransactionEnd& end);
  void retried(const db::StorageError& error);
  void keyFetched(bool succeeded);
  void imported(const ImportReport& report);

  /// Counts kept by the parts themselves, read at each scrape; they must outlive every scrape.
  void watch(const transport::HttpServer& server);
  void watch(const CallService& calls);
  void watch(const ChangeFeed& feed);

  std::string render() const { return registry_.render(); }

  /// Stands for every method name the server does not have.
  static constexpr const char* kUnknown = "(unknown)";

 private:
  metrics::Registry registry_;
  metrics::Family<metrics::Counter>& calls_;
  metrics::HistogramFamily& callSeconds_;
  metrics::Family<metrics::Counter>& transactions_;
  metrics::Family<metrics::Counter>& retries_;
  metrics::Counter& conflicts_;
  metrics::Counter& keyFetches_;
  metrics::Counter& keyFetchFailures_;
  metrics::Family<metrics::Counter>& imports_;
  metrics::HistogramFamily& importSeconds_;
  metrics::Family<metrics::Counter>& importRows_;
};

}  // namespace dzr::server
