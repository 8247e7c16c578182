#pragma once
// The colours the day screens give a state, one place for them all: done is green, to do is
// amber, in progress (and a key handed out) is the brand's teal, a refusal (and work running late)
// is red, waiting for an inspection violet, the rest grey.

#include <QColor>
#include <QRgb>

namespace dzr::app {

enum class Tone { ok, warn, danger, neutral, brand, inspect };
QRgb toneColor(Tone tone);
/// The tone as a role table hands it to QML.
QColor colorOf(Tone tone);

}  // namespace dzr::app
