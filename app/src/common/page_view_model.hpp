#pragma once
// The view-model of a page: a QObject with the load state and the face QML shows. The page's
// lists are RecordListModels it owns and exposes as properties; the page's rules are free
// functions in <feature>_rules.hpp; a dialog edits a draft object the page creates.
//
// A load may chain several calls; it commits once, when all of them are in, so the lists change
// together. A visible load shows the loading face and, when it fails, "Kan <subject> niet
// laden:" with the friendly text and the old data kept; a silent load (live refresh) keeps the
// old data on screen and drops a failure.

#include <exception>
#include <functional>
#include <utility>

#include <QtQml/qqmlregistration.h>
#include <QFuture>
#include <QJSEngine>
#include <QList>
#include <QObject>
#include <QString>

namespace dzr::app {

/// An object a page view-model makes for QML (a dialog's draft, a detail page's model): QML's
/// garbage collector owns it from here on.
template <class T>
T* handedToQml(T* object) {
  QJSEngine::setObjectOwnership(object, QJSEngine::JavaScriptOwnership);
  return object;
}

class PageViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("PageViewModel is the base of the pages' view-models")
  /// Which face the page shows; QML switches on it.
  Q_PROPERTY(Face face READ face NOTIFY faceChanged)
  /// A visible (not silent) load is under way.
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  /// "Kan <subject> niet laden:" + line break + the friendly text; empty without a failure.
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

 public:
  // Capitalised: QML reaches only enum values that start with a capital.
  enum class Face { Loading, Error, NoLocations, Content };
  Q_ENUM(Face)

  /// What a successful load stores: run once all of its calls are in.
  using Commit = std::function<void()>;

  Face face() const { return face_; }
  bool loading() const { return loading_; }
  QString errorText() const { return errorText_; }
  bool hasError() const { return !errorText_.isEmpty(); }
  const QString& subject() const { return subject_; }

  /// A visible load of everything ("Opnieuw proberen").
  Q_INVOKABLE virtual void reload() = 0;

  /// The commit that hands the call's result to store().
  template <class T, class Store>
  static QFuture<Commit> commitWith(QFuture<T> call, Store store) {
    return call.then([store = std::move(store)](T value) mutable -> Commit {
      return [store = std::move(store), value = std::move(value)]() mutable {
        store(std::move(value));
      };
    });
  }
  /// One commit of several calls made side by side: it runs their commits in order once every
  /// call is in, and fails when any of them fails.
  static QFuture<Commit> commitAll(QList<QFuture<Commit>> parts);
  /// A commit that stores nothing.
  static QFuture<Commit> nothingToFetch();

 Q_SIGNALS:
  void faceChanged();
  void loadingChanged();
  void errorTextChanged();

 protected:
  /// subject: the page's subject in "Kan … niet laden:", e.g. "Zalen" or "het dashboard".
  explicit PageViewModel(QString subject, QObject* parent = nullptr);

  void setSubject(QString subject) { subject_ = std::move(subject); }

  /// A whole load in one: the loading face when visible, then the commit and the end of the
  /// load, or the failure. A commit that arrives after the page is gone is dropped.
  void runLoad(const QFuture<Commit>& load, bool silent);

  /// Start of a visible load: the loading face, no error.
  void beginVisibleLoad();
  /// End of a successful load (visible or silent).
  void endLoad();
  /// A failed load: a visible one shows the error face, a silent one leaves everything as it was.
  void loadFailed(const std::exception_ptr& error, bool silent);

  /// A later load succeeded after all: the error face gives way.
  void clearError() { setErrorText({}); }

  /// A location-bound page without any location shows the empty state instead of its content.
  virtual bool hasNoLocations() const { return false; }
  /// Works out the face again; call after what hasNoLocations() answers may have changed.
  void updateFace();

 private:
  void setLoading(bool loading);
  void setErrorText(const QString& text);

  QString subject_;
  bool loading_ = false;
  QString errorText_;
  Face face_ = Face::Content;
};

}  // namespace dzr::app
