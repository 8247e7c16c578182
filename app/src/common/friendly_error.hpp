#pragma once
// The one rule that turns any failure into text for the user: the server's own Dutch message
// for a business refusal, our own for the few local failures the user can act on, one generic
// Dutch sentence for everything else. Screens put their fixed prefix before it ("Actie mislukt: ",
// "Kan Zalen niet laden:" + line break, …).

#include <exception>
#include <stdexcept>
#include <string>

#include <QString>

namespace dzr::app {

/// A failure on this computer that the user can do something about, with its own Dutch text
/// (no secure storage for the sign-in). what() stays the technical message; without a text of
/// its own the generic text is shown.
class UserFacingError : public std::runtime_error {
 public:
  UserFacingError(const std::string& message, QString userText)
      : std::runtime_error(message), userText_(std::move(userText)) {}
  const QString& userText() const noexcept { return userText_; }

 private:
  QString userText_;
};

/// "Er ging iets mis aan onze kant. …"
QString genericErrorText();
/// The message of an AppException unchanged (even when empty), the Dutch text of a
/// UserFacingError that has one, else genericErrorText().
QString friendlyError(const std::exception_ptr& error);

/// "Kan " + subject + " niet laden:" + line break + the friendly text, e.g. subject "Zalen"
/// or "het dashboard".
QString loadErrorText(const QString& subject, const std::exception_ptr& error);
/// "Actie mislukt: " + the friendly text.
QString actionFailedText(const std::exception_ptr& error);

}  // namespace dzr::app
