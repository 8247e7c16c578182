#pragma once
// What every QML engine of the application needs before it loads anything: the import path of
// our compiled-in modules and the application's fonts.

class QQmlEngine;

namespace dzr::app {

/// Organisation and application name, so that the settings land in one place.
void setApplicationIdentity();
void setUpEngine(QQmlEngine& engine);

}  // namespace dzr::app
