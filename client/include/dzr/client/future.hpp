#pragma once
// Taking the outcome of a call on behalf of an object that may be gone by then.
//
// A page that starts a call and is closed before the answer must not be touched by it. Qt
// 6.4's QFuture::then(QObject* context, …) does not give that guarantee: it asserts that the
// context is still alive when the call finishes (only later Qt versions skip the continuation).
// whenDone() does: the outcome is handed over through a watcher owned by the context object,
// so destroying the context destroys the watcher and nothing runs. The handlers always run
// later on the context's event loop, never inside whenDone() itself.
//
//   whenDone(client.booking.setKeyStatus(id, KeyStatus::issued), this,
//            [this](ReceptionStatus status) { … },
//            [this](std::exception_ptr error) { … describeError(error) … });

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include "dzr/client/errors.hpp"

namespace dzr::client {

/// onValue(T) (no argument for QFuture<void>) or onError(std::exception_ptr), once, on the
/// event loop of context, unless context has been destroyed by then. A future that was
/// cancelled without an error counts as a ClientNetworkError.
template <class T, class OnValue, class OnError>
void whenDone(const QFuture<T>& future, QObject* context, OnValue onValue, OnError onError) {
  auto* watcher = new QFutureWatcher<T>(context);
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                   [watcher, onValue = std::move(onValue), onError = std::move(onError)]() mutable {
                     watcher->deleteLater();
                     QFuture<T> done = watcher->future();
                     std::exception_ptr error;
                     if constexpr (std::is_void_v<T>) {
                       try {
                         done.waitForFinished();  // rethrows a stored failure
                         if (done.isCanceled()) throw ClientNetworkError("Call cancelled");
                       } catch (...) {
                         error = std::current_exception();
                       }
                       if (error) {
                         onError(error);
                       } else {
                         onValue();
                       }
                     } else {
                       std::optional<T> value;
                       try {
                         done.waitForFinished();  // rethrows a stored failure
                         if (done.resultCount() == 0) throw ClientNetworkError("Call cancelled");
                         value.emplace(done.result());
                       } catch (...) {
                         error = std::current_exception();
                       }
                       if (error) {
                         onError(error);
                       } else {
                         onValue(std::move(*value));
                       }
                     }
                   });
  watcher->setFuture(future);
}

}  // namespace dzr::client
