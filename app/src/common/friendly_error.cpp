/*
 * Sorts a failure by rethrowing it and catching it by type, and puts the resulting Dutch text
 * behind a load or action prefix.
 */
#include "common/friendly_error.hpp"

#include "dzr/client/errors.hpp"

namespace dzr::app {

QString genericErrorText() {
  return QStringLiteral(
      "Er ging iets mis aan onze kant. Probeer het opnieuw, en als dit blijft gebeuren, laat het "
      "weten.");
}

QString friendlyError(const std::exception_ptr& error) {
  try {
    // A null pointer must not be rethrown, so it skips the handlers and ends at the generic text.
    if (error) std::rethrow_exception(error);
  } catch (const dzr::client::AppException& exception) {
    return QString::fromStdString(exception.exception().message);
  } catch (const UserFacingError& failure) {
    // With an empty text the handler falls through to the generic one below.
    if (!failure.userText().isEmpty()) return failure.userText();
  } catch (...) {
  }
  return genericErrorText();
}

QString loadErrorText(const QString& subject, const std::exception_ptr& error) {
  return QStringLiteral("Kan ") + subject + QStringLiteral(" niet laden:\n") + friendlyError(error);
}

QString actionFailedText(const std::exception_ptr& error) {
  return QStringLiteral("Actie mislukt: ") + friendlyError(error);
}

}  // namespace dzr::app
