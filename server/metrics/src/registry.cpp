/*
 * Holds metric families and writes them out in the Prometheus text format. The Registry methods
 * build each family through add(), where constructors check names and bounds before anything is
 * stored. render() then walks the families in the order they were made, and each appends its HELP
 * and TYPE lines followed by its samples. Histograms count with relaxed atomics, so observing
 * takes no lock, while a registry mutex guards the list of families and a shared lock in each
 * labelled family guards its series during writing.
 */
#include "dzr/metrics/registry.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace dzr::metrics {

namespace {

// Metric names may hold colons, label names may not. A digit is refused only in first place: "a9"
// passes, "9a" does not.
bool validName(std::string_view name, bool colons) {
  if (name.empty()) return false;
  const auto allowed = [colons](char c, bool first) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (colons && c == ':') ||
           (!first && c >= '0' && c <= '9');
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!allowed(name[i], i == 0)) return false;
  }
  return true;
}

// NaN and the infinities are spelled out because to_chars would write them as "nan" and "inf".
// Other values get the shortest text that reads back as the same double, so 1.0 becomes "1" and
// 0.1 stays "0.1". That takes at most 24 characters, which fit the buffer.
void appendNumber(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
  } else if (std::isinf(value)) {
    out += value > 0 ? "+Inf" : "-Inf";
  } else {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
  }
}

// Integers have their own overloads so that counts above 2^53 stay exact, which a detour through
// double would not ensure.
void appendNumber(std::string& out, std::uint64_t value) {
  out += std::to_string(value);
}

void appendNumber(std::string& out, std::int64_t value) {
  out += std::to_string(value);
}

// HELP text escapes only backslash and line feed.
std::string escapeHelp(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// `name{a="x",b="y"}` with an extra label at the end when given (a histogram's "le").
void appendSeries(std::string& out, std::string_view name, const Labels& names,
                  const Labels& values, std::string_view extraName = {},
                  std::string_view extraValue = {}) {
  out += name;
  // A series without labels is the bare name, with no empty braces.
  if (names.empty() && extraName.empty()) return;
  out += '{';
  bool first = true;
  const auto label = [&](std::string_view n, std::string_view v) {
    if (!first) out += ',';
    first = false;
    out += n;
    out += "=\"";
    out += escapeLabelValue(v);
    out += '"';
  };
  // Names and values are paired by position, so values must have at least as many entries as
  // names.
  for (std::size_t i = 0; i < names.size(); ++i) label(names[i], values[i]);
  if (!extraName.empty()) label(extraName, extraValue);
  out += '}';
}

template <class T>
void appendLine(std::string& out, std::string_view name, const Labels& names, const Labels& values,
                T value) {
  appendSeries(out, name, names, values);
  out += ' ';
  appendNumber(out, value);
  out += '\n';
}

// Stores no value: read_ is called on the rendering thread at each write(), so it must cope with
// running beside the rest of the program. An exception from it ends the whole render().
class CounterFunction : public detail::FamilyBase {
 public:
  CounterFunction(std::string name, std::string help, std::function<std::uint64_t()> read)
      : FamilyBase(std::move(name), std::move(help), "counter", {}), read_(std::move(read)) {}
  void write(std::string& out) const override {
    writeHead(out);
    appendLine(out, name, {}, {}, read_());
  }

 private:
  std::function<std::uint64_t()> read_;
};

class GaugeFunction : public detail::FamilyBase {
 public:
  GaugeFunction(std::string name, std::string help, std::function<double()> read)
      : FamilyBase(std::move(name), std::move(help), "gauge", {}), read_(std::move(read)) {}
  void write(std::string& out) const override {
    writeHead(out);
    appendLine(out, name, {}, {}, read_());
  }

 private:
  std::function<double()> read_;
};

}  // namespace

// Unlike HELP text, a label value stands in double quotes, so the quote is escaped as well.
// Working character by character keeps the added backslashes from being escaped again.
std::string escapeLabelValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// There is one bucket more than there are bounds; the last one takes the values above the highest
// bound.
Histogram::Histogram(const std::vector<double>& bounds)
    : bounds_(bounds), buckets_(new std::atomic<std::uint64_t>[bounds.size() + 1]) {
  for (std::size_t i = 0; i <= bounds.size(); ++i) buckets_[i].store(0);
}

// Adds to one bucket only; snapshot() does the accumulating. With bounds 0.01, 0.1 and 1, the
// value 0.01 goes to bucket 0, 0.05 to bucket 1, and 3.0 to bucket 3, because lower_bound then
// returns the end.
void Histogram::observe(double value) {
  // The first bucket whose upper bound holds the value ("le" is inclusive).
  const auto bucket = static_cast<std::size_t>(
      std::lower_bound(bounds_.begin(), bounds_.end(), value) - bounds_.begin());
  buckets_[bucket].fetch_add(1, std::memory_order_relaxed);
  sum_.fetch_add(value, std::memory_order_relaxed);
}

// Turns the separate counts into running totals: 2, 1, 1, 1 becomes 2, 3, 4, 5, and the last entry
// is the number of all observations. A concurrent observe() may show up in the buckets but not yet
// in the sum, or the other way round, as the two are separate atomics.
Histogram::Snapshot Histogram::snapshot() const {
  Snapshot out;
  out.cumulative.reserve(bounds_.size() + 1);
  std::uint64_t total = 0;
  for (std::size_t i = 0; i <= bounds_.size(); ++i) {
    total += buckets_[i].load(std::memory_order_relaxed);
    out.cumulative.push_back(total);
  }
  out.sum = sum_.load(std::memory_order_relaxed);
  return out;
}

namespace detail {

FamilyBase::FamilyBase(std::string name_, std::string help_, std::string type_, Labels labelNames_)
    : name(std::move(name_)),
      help(std::move(help_)),
      type(std::move(type_)),
      labelNames(std::move(labelNames_)) {
  if (!validName(name, true)) throw std::invalid_argument("invalid metric name: " + name);
  for (const std::string& label : labelNames) {
    // Prometheus reserves label names starting with two underscores, and "le" is the label that
    // histogram buckets add themselves. It is refused for every kind of family.
    if (!validName(label, false) || label.starts_with("__") || label == "le") {
      throw std::invalid_argument("invalid label name for " + name + ": " + label);
    }
  }
}

void FamilyBase::writeHead(std::string& out) const {
  out += "# HELP " + name + ' ' + escapeHelp(help) + '\n';
  out += "# TYPE " + name + ' ' + type + '\n';
}

}  // namespace detail

// The lock keeps the set of series steady while it is walked, not their values, which may still
// change between two lines. A family without series yet writes only its head.
template <>
void Family<Counter>::write(std::string& out) const {
  writeHead(out);
  std::shared_lock lock(mutex_);
  for (const auto& [values, series] : series_) {
    appendLine(out, name, labelNames, values, series->value());
  }
}

template <>
void Family<Gauge>::write(std::string& out) const {
  writeHead(out);
  std::shared_lock lock(mutex_);
  for (const auto& [values, series] : series_) {
    appendLine(out, name, labelNames, values, series->value());
  }
}

HistogramFamily::HistogramFamily(std::string name, std::string help, Labels labelNames,
                                 std::vector<double> bounds)
    : Family(std::move(name), std::move(help), "histogram", std::move(labelNames)),
      bounds_(std::move(bounds)) {
  // Sorted and without equal neighbours means strictly rising: 1, 0.5 fails the first test and 1,
  // 1 the second. An upper bound of infinity could only stand last, and is refused because write()
  // adds that bucket itself.
  if (bounds_.empty() || !std::is_sorted(bounds_.begin(), bounds_.end()) ||
      std::adjacent_find(bounds_.begin(), bounds_.end()) != bounds_.end() ||
      !std::isfinite(bounds_.back())) {
    // The parameter was moved into the base class, so the message needs the member.
    throw std::invalid_argument("histogram " + this->name + " needs rising finite bounds");
  }
}

template <>
void Family<Histogram>::write(std::string& out) const {
  writeHead(out);
  std::shared_lock lock(mutex_);
  for (const auto& [values, series] : series_) {
    // Buckets, sum and count all come from one snapshot, which makes _count equal to the +Inf
    // bucket even while values are being observed.
    const Histogram::Snapshot snapshot = series->snapshot();
    const std::vector<double>& limits = series->bounds();
    // cumulative is one longer than limits, and that extra last entry is the +Inf bucket.
    for (std::size_t i = 0; i < snapshot.cumulative.size(); ++i) {
      std::string le;
      if (i < limits.size()) {
        appendNumber(le, limits[i]);
      } else {
        le = "+Inf";
      }
      appendSeries(out, name + "_bucket", labelNames, values, "le", le);
      out += ' ';
      appendNumber(out, snapshot.cumulative[i]);
      out += '\n';
    }
    appendLine(out, name + "_sum", labelNames, values, snapshot.sum);
    appendLine(out, name + "_count", labelNames, values, snapshot.cumulative.back());
  }
}

// The family is built before the lock is taken, so an invalid name throws with the list untouched.
// Looking for a duplicate and appending happen under one lock, so two threads cannot both add the
// same name. The returned reference survives growth of the list, since the family itself stays
// where it is on the heap.
template <class F, class... Args>
F& Registry::add(Args&&... args) {
  auto family = std::make_unique<F>(std::forward<Args>(args)...);
  F& ref = *family;
  std::lock_guard lock(mutex_);
  for (const auto& existing : families_) {
    if (existing->name == ref.name) throw std::invalid_argument("metric made twice: " + ref.name);
  }
  families_.push_back(std::move(family));
  return ref;
}

Family<Counter>& Registry::counter(std::string name, std::string help, Labels labelNames) {
  return add<Family<Counter>>(std::move(name), std::move(help), "counter", std::move(labelNames));
}

Family<Gauge>& Registry::gauge(std::string name, std::string help, Labels labelNames) {
  return add<Family<Gauge>>(std::move(name), std::move(help), "gauge", std::move(labelNames));
}

HistogramFamily& Registry::histogram(std::string name, std::string help, Labels labelNames,
                                     std::vector<double> bounds) {
  return add<HistogramFamily>(std::move(name), std::move(help), std::move(labelNames),
                              std::move(bounds));
}

// Returns nothing, because the caller has no value to update: read supplies it.
void Registry::counterFunction(std::string name, std::string help,
                               std::function<std::uint64_t()> read) {
  add<CounterFunction>(std::move(name), std::move(help), std::move(read));
}

void Registry::gaugeFunction(std::string name, std::string help, std::function<double()> read) {
  add<GaugeFunction>(std::move(name), std::move(help), std::move(read));
}

std::string Registry::render() const {
  std::string out;
  // Held for the whole walk, so the callbacks of function metrics run under it, and making a
  // metric on another thread waits until the text is done.
  std::lock_guard lock(mutex_);
  for (const auto& family : families_) family->write(out);
  return out;
}

}  // namespace dzr::metrics
