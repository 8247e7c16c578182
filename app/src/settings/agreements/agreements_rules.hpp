#pragma once
// The rules of the agreements tab: which organisations have an agreement and in what order, the
// new-agreement search, and what a change of a card's note sends.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "dzr/protocol/models.hpp"

namespace dzr::settings {

/// An organisation has an agreement while its note, trimmed, is not empty.
bool hasAgreement(const Organization& organization);
/// The organisations with an agreement, by name in code-value order ("Zeist" before "acme").
std::vector<Organization> withAgreement(const std::vector<Organization>& organizations);
/// "Acme BV (4711)".
QString organizationTitle(const Organization& organization);

inline constexpr std::size_t kMaxSearchResults = 20;
/// The organisations, in the given order, whose name or debtor number contains the trimmed
/// search text regardless of case; none for a blank search; at most the first 20.
std::vector<Organization> searchOrganizations(const std::vector<Organization>& organizations,
                                              const QString& search);

/// What a card's note field asks for after a change of its text (or when the user leaves it).
enum class NoteStep {
  save,  // send the text as typed
  keep,  // send nothing
  end,   // send no note: the agreement ends and the card leaves the list
};
struct NoteChange {
  NoteStep step;
  std::optional<std::string> note;  // the text to send, for save
};
/// While the user types, every non-blank text is saved; a field cleared to retype it sends
/// nothing yet, so its card stays. Leaving the field empty ends the agreement; leaving it
/// otherwise sends nothing more (its last change was saved already).
NoteChange noteChange(const QString& text, bool fieldLeft);

}  // namespace dzr::settings
