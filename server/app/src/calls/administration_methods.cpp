/*
 * Gathers the five groups of administration calls behind one function, which hands the same
 * CallService to each group's own registration.
 */
#include "dzr/server/calls/administration.hpp"
#include "dzr/server/calls/methods.hpp"

namespace dzr::server {

void registerAdministrationMethods(CallService& calls) {
  registerReportSectionDefinitionMethods(calls);
  registerReportSectionItemDefinitionMethods(calls);
  registerQuickLinkMethods(calls);
  registerOrganizationMethods(calls);
  registerArrangementRuleMethods(calls);
}

}  // namespace dzr::server
