/*
 * Gives text forms for logs or messages: a labelled message, or the item's JSON.
 */
#include "dzr/protocol/models.hpp"

namespace dzr {

std::string toString(const AppException& exception) {
  return "AppException(message: " + exception.message + ")";
}

std::string toString(const SetupChecklistItem& item) {
  return encodeToString(item);
}

}  // namespace dzr
