/*
 * Keeps the loading flag and error text of a screen's load, and signals a change of either one
 * only when its value differs.
 */
#include "common/list_view_model.hpp"

#include "common/friendly_error.hpp"

namespace dzr::app {

ListViewModel::ListViewModel(QString subject, QObject* parent)
    : QAbstractListModel(parent), subject_(std::move(subject)) {}

int ListViewModel::rowCount(const QModelIndex&) const { return 0; }

QVariant ListViewModel::data(const QModelIndex&, int) const { return {}; }

void ListViewModel::beginVisibleLoad() {
  setLoading(true);
  setErrorText({});
}

void ListViewModel::endLoad() { setLoading(false); }

void ListViewModel::loadFailed(const std::exception_ptr& error, bool silent) {
  // Returns before touching loading_, so a failed silent refresh does not end a visible load that
  // is still running.
  if (silent) return;
  setErrorText(loadErrorText(subject_, error));
  setLoading(false);
}

void ListViewModel::setLoading(bool loading) {
  if (loading_ == loading) return;
  loading_ = loading;
  Q_EMIT loadingChanged();
}

void ListViewModel::setErrorText(const QString& text) {
  if (errorText_ == text) return;
  errorText_ = text;
  Q_EMIT errorTextChanged();
}

}  // namespace dzr::app
