/*
 * Runs a page's loads in two steps, fetching first and changing the page afterwards. A load
 * delivers a Commit, a function that puts the fetched data in place; runLoad() calls it on success
 * and then ends the load, while a failure sets an error text unless the load was silent. The
 * loading flag and the error text both feed updateFace(), which picks the one face to show.
 */
#include "common/page_view_model.hpp"

#include <vector>

#include <QPromise>

#include "common/friendly_error.hpp"
#include "dzr/client/future.hpp"

namespace dzr::app {

PageViewModel::PageViewModel(QString subject, QObject* parent)
    : QObject(parent), subject_(std::move(subject)) {}

QFuture<PageViewModel::Commit> PageViewModel::commitAll(QList<QFuture<Commit>> parts) {
  return QtFuture::whenAll(parts.begin(), parts.end())
      .then([](QList<QFuture<Commit>> done) -> Commit {
        std::vector<Commit> commits;
        commits.reserve(static_cast<std::size_t>(done.size()));
        // The results are all collected before a commit runs, so one failed part means that none
        // of the commits is carried out.
        for (QFuture<Commit>& part : done) commits.push_back(part.result());  // rethrows a failure
        return [commits = std::move(commits)] {
          for (const Commit& commit : commits) commit();
        };
      });
}

QFuture<PageViewModel::Commit> PageViewModel::nothingToFetch() {
  QPromise<Commit> promise;
  promise.start();
  promise.addResult(Commit([] {}));
  promise.finish();
  return promise.future();
}

void PageViewModel::runLoad(const QFuture<Commit>& load, bool silent) {
  if (!silent) beginVisibleLoad();
  client::whenDone(
      load, this,
      [this](const Commit& commit) {
        commit();
        endLoad();
      },
      [this, silent](const std::exception_ptr& error) { loadFailed(error, silent); });
}

void PageViewModel::beginVisibleLoad() {
  // Loading goes up before the error is cleared; the reverse order would briefly swap the error
  // face for content or no locations.
  setLoading(true);
  setErrorText({});
}

void PageViewModel::endLoad() {
  setLoading(false);
}

void PageViewModel::loadFailed(const std::exception_ptr& error, bool silent) {
  if (silent) return;
  // The loading face still stands here; clearing the flag first would flash another face before
  // the error.
  setErrorText(loadErrorText(subject_, error));
  setLoading(false);
}

void PageViewModel::updateFace() {
  Face face = Face::Content;
  if (loading_) {
    face = Face::Loading;
  } else if (!errorText_.isEmpty()) {
    face = Face::Error;
  } else if (hasNoLocations()) {
    face = Face::NoLocations;
  }
  if (face == face_) return;
  face_ = face;
  Q_EMIT faceChanged();
}

void PageViewModel::setLoading(bool loading) {
  if (loading_ == loading) return;
  loading_ = loading;
  updateFace();
  Q_EMIT loadingChanged();
}

void PageViewModel::setErrorText(const QString& text) {
  if (errorText_ == text) return;
  errorText_ = text;
  updateFace();
  Q_EMIT errorTextChanged();
}

}  // namespace dzr::app
