/*
 * Gives QML the version string from the build settings.
 */
#include "settings/personal/version_info.hpp"

#include "dzr_build_settings.hpp"

namespace dzr::settings {

QString VersionInfo::version() {
  return QString::fromLatin1(app::buildSettings::version);
}

}  // namespace dzr::settings
