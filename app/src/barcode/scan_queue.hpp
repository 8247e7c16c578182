#pragma once
// Codes on their way from a barcode input to whoever takes them. A keyboard scanner types the
// next code whenever it is pulled, also while the taker still waits for the server about the
// previous one: such codes wait here, in order, until the taker is no longer busy. None is
// dropped.
//
// The taker handles next(code) and, for a code that needs a call, sets busy while the call is
// under way; clearing busy hands over the next waiting code.

#include <deque>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace dzr::barcode {

class ScanQueue : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
  Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)

 public:
  using QObject::QObject;

  bool busy() const { return busy_; }
  void setBusy(bool busy);
  /// Codes submitted and not yet handed over.
  int pending() const { return static_cast<int>(waiting_.size()); }

  /// Takes a typed or scanned text: trimmed, and ignored when blank (false). Handed over at once
  /// unless the taker is busy or earlier codes still wait.
  Q_INVOKABLE bool submit(const QString& text);
  /// Forgets the codes that wait (the taker is gone, e.g. its dialog closed).
  Q_INVOKABLE void clear();

 Q_SIGNALS:
  /// The next code for the taker, trimmed and never empty.
  void next(const QString& code);
  void busyChanged();
  void pendingChanged();

 private:
  void handOver();

  std::deque<QString> waiting_;
  bool busy_ = false;
  bool handingOver_ = false;
};

}  // namespace dzr::barcode
