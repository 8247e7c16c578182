// Counters, gauges and histograms with labels, written out in the Prometheus text exposition
// format (version 0.0.4). Recording is lock-free once a series exists; finding or making a
// series by its label values takes its family's lock, so hot paths keep the series they use.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dzr::metrics {

using Labels = std::vector<std::string>;  // values, in the order of the family's label names

class Counter {
 public:
  void add(std::uint64_t n = 1) { value_.fetch_add(n, std::memory_order_relaxed); }
  std::uint64_t value() const { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> value_{0};
};

class Gauge {
 public:
  void add(std::int64_t n = 1) { value_.fetch_add(n, std::memory_order_relaxed); }
  void set(std::int64_t n) { value_.store(n, std::memory_order_relaxed); }
  std::int64_t value() const { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::int64_t> value_{0};
};

class Histogram {
 public:
  explicit Histogram(const std::vector<double>& bounds);
  void observe(double value);

  struct Snapshot {
    std::vector<std::uint64_t> cumulative;  // one per bound, then +Inf (= the count)
    double sum = 0;
  };
  Snapshot snapshot() const;
  const std::vector<double>& bounds() const { return bounds_; }

 private:
  const std::vector<double>& bounds_;
  // Per bucket, not cumulative: a scrape adds them up, so the buckets and the count it writes
  // always agree, without a lock on the recording side.
  std::unique_ptr<std::atomic<std::uint64_t>[]> buckets_;
  std::atomic<double> sum_{0};
};

/// Label names and values as the text format wants them: names [a-zA-Z_][a-zA-Z0-9_]*, values
/// with backslash, double quote and line feed escaped.
std::string escapeLabelValue(std::string_view value);

namespace detail {
struct FamilyBase {
  FamilyBase(std::string name, std::string help, std::string type, Labels labelNames);
  virtual ~FamilyBase() = default;
  virtual void write(std::string& out) const = 0;
  void writeHead(std::string& out) const;

  const std::string name, help, type;
  const Labels labelNames;
};
}  // namespace detail

template <class Series>
class Family : public detail::FamilyBase {
 public:
  using detail::FamilyBase::FamilyBase;

  /// The series of these label values (as many as the family has names), made on first use.
  Series& with(const Labels& values) {
    if (values.size() != labelNames.size()) throw std::invalid_argument(name + ": wrong labels");
    {
      std::shared_lock lock(mutex_);
      if (auto it = series_.find(values); it != series_.end()) return *it->second;
    }
    std::unique_lock lock(mutex_);
    auto& slot = series_[values];
    if (!slot) slot = make();
    return *slot;
  }

  void write(std::string& out) const override;

 protected:
  virtual std::unique_ptr<Series> make() const {
    if constexpr (std::is_default_constructible_v<Series>) {
      return std::make_unique<Series>();
    } else {
      throw std::logic_error(name + ": no way to make a series");
    }
  }

  mutable std::shared_mutex mutex_;
  std::map<Labels, std::unique_ptr<Series>> series_;  // ordered: the output is stable
};

template <>
void Family<Counter>::write(std::string& out) const;
template <>
void Family<Gauge>::write(std::string& out) const;
template <>
void Family<Histogram>::write(std::string& out) const;

class HistogramFamily : public Family<Histogram> {
 public:
  HistogramFamily(std::string name, std::string help, Labels labelNames,
                  std::vector<double> bounds);

 private:
  std::unique_ptr<Histogram> make() const override { return std::make_unique<Histogram>(bounds_); }
  const std::vector<double> bounds_;
};

class Registry {
 public:
  Family<Counter>& counter(std::string name, std::string help, Labels labelNames = {});
  Family<Gauge>& gauge(std::string name, std::string help, Labels labelNames = {});
  HistogramFamily& histogram(std::string name, std::string help, Labels labelNames,
                             std::vector<double> bounds);
  /// A value read at each scrape (from a component that keeps its own count).
  void counterFunction(std::string name, std::string help, std::function<std::uint64_t()> read);
  void gaugeFunction(std::string name, std::string help, std::function<double()> read);

  /// Every family, in the order they were made.
  std::string render() const;

  /// The Content-Type of render()'s text.
  static constexpr std::string_view kContentType = "text/plain; version=0.0.4; charset=utf-8";

 private:
  template <class F, class... Args>
  F& add(Args&&... args);

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<detail::FamilyBase>> families_;
};

}  // namespace dzr::metrics
