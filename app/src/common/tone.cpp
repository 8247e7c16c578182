/*
 * Gives each tone one opaque ARGB colour in a single switch, which colorOf() wraps unchanged as a
 * QColor, so both forms show the same colour.
 */
#include "common/tone.hpp"

namespace dzr::app {

QRgb toneColor(Tone tone) {
  switch (tone) {
    case Tone::ok:
      return 0xFF2F7A4F;
    case Tone::warn:
      return 0xFFB06A1C;
    case Tone::danger:
      return 0xFFB23B3B;
    case Tone::brand:
      return 0xFF0D5257;
    case Tone::inspect:
      return 0xFF6B4FA0;
    case Tone::neutral:
      break;
  }
  return 0xFF616161;  // grey 700
}

QColor colorOf(Tone tone) {
  return QColor::fromRgba(toneColor(tone));
}

}  // namespace dzr::app
