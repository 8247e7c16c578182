#pragma once
// The one rule that turns any failure into text for the user: the server's own Dutch message
// for a business refusal, one generic Dutch sentence for everything else. Screens put their
// fixed prefix before it ("Actie mislukt: ", "Kan Zalen niet laden:" + line break, …).

#include <exception>

#include <QString>

namespace dzr::app {

/// "Er ging iets mis aan onze kant. …"
QString genericErrorText();
/// The message of an AppException unchanged (even when empty), else genericErrorText().
QString friendlyError(const std::exception_ptr& error);

/// "Kan " + subject + " niet laden:" + line break + the friendly text, e.g. subject "Zalen"
/// or "het dashboard".
QString loadErrorText(const QString& subject, const std::exception_ptr& error);
/// "Actie mislukt: " + the friendly text.
QString actionFailedText(const std::exception_ptr& error);

}  // namespace dzr::app
