#pragma once
// The one shape of a screen's view-model: a list model with a loading flag, the text of the last
// failed load and reload(). Subclasses number their roles from FirstRole (Qt::UserRole) on and
// take the outcome of their calls through whenDone(), so that a model that is gone by then is
// not touched.
//
// A visible load shows the loading face and, when it fails, "Kan <subject> niet laden:" with the
// friendly text; a silent load (live refresh) keeps the old data on screen and drops a failure.

#include <exception>

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dzr::app {

class ListViewModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("ListViewModel is the base of the screens' view-models")
  /// A visible (not silent) load is under way.
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  /// "Kan <subject> niet laden:" + line break + the friendly text; empty without a failure.
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

 public:
  static constexpr int FirstRole = Qt::UserRole;

  bool loading() const { return loading_; }
  QString errorText() const { return errorText_; }
  bool hasError() const { return !errorText_.isEmpty(); }
  const QString& subject() const { return subject_; }

  /// A visible load of everything.
  Q_INVOKABLE virtual void reload() = 0;

  /// Lists without rows of their own (a page that shows one record) answer 0.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 Q_SIGNALS:
  void loadingChanged();
  void errorTextChanged();

 protected:
  /// subject: the page's subject in "Kan … niet laden:", e.g. "Zalen" or "het dashboard".
  explicit ListViewModel(QString subject, QObject* parent = nullptr);

  void setSubject(QString subject) { subject_ = std::move(subject); }

  /// Start of a visible load: the loading face, no error.
  void beginVisibleLoad();
  /// End of a successful load (visible or silent).
  void endLoad();
  /// A failed load: a visible one shows the error face, a silent one leaves everything as it was.
  void loadFailed(const std::exception_ptr& error, bool silent);

 private:
  void setLoading(bool loading);
  void setErrorText(const QString& text);

  QString subject_;
  bool loading_ = false;
  QString errorText_;
};

}  // namespace dzr::app
