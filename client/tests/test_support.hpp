#pragma once
// Helpers for tests that drive the client on the event loop (usable by any client test,
// including ones against a real server).

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <QEventLoop>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>

#include "dzr/client/client_core.hpp"
#include "dzr/client/errors.hpp"
#include "dzr/client/future.hpp"

namespace dzr::client::testing {

using namespace std::chrono_literals;

/// Runs the event loop until done() holds or the limit has passed; returns done().
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(5ms);
  QTimer::singleShot(limit, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

/// Keeps the event loop running for a while (to see that something does NOT happen).
inline void spin(std::chrono::milliseconds duration) {
  waitUntil([] { return false; }, duration);
}

template <class T>
struct Outcome {
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  bool finished = false;
  std::optional<Value> value;
  std::exception_ptr error;

  /// The text form of the failure, empty on success.
  std::string errorText() const { return describeError(error); }
};

/// Waits for a call and takes its outcome the way a screen would, through whenDone().
template <class T>
Outcome<T> await(const QFuture<T>& future, std::chrono::milliseconds limit = 10s) {
  auto outcome = std::make_shared<Outcome<T>>();
  QObject context;
  whenDone(
      future, &context,
      [outcome](auto&&... value) {
        outcome->value.emplace(std::forward<decltype(value)>(value)...);
        outcome->finished = true;
      },
      [outcome](std::exception_ptr error) {
        outcome->error = error;
        outcome->finished = true;
      });
  waitUntil([&] { return outcome->finished; }, limit);
  return *outcome;
}

/// A key provider with a fixed answer.
class FixedKeys : public AuthenticationKeyProvider {
 public:
  explicit FixedKeys(std::optional<QString> value = std::nullopt) : value_(std::move(value)) {}
  std::optional<QString> authHeaderValue() override { return value_; }
  void set(std::optional<QString> value) { value_ = std::move(value); }

 private:
  std::optional<QString> value_;
};

}  // namespace dzr::client::testing
