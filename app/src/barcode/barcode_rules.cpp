/*
 * Trims typed text and filters detections by time without keeping state, so the caller must
 * remember the accepted time.
 */
#include "barcode_rules.hpp"

namespace dzr::barcode {

std::optional<QString> submittedCode(const QString& typed) {
  QString code = typed.trimmed();
  if (code.isEmpty()) return std::nullopt;
  return code;
}

std::optional<QString> acceptedDetection(const DetectedCodes& codes, DetectionClock::time_point now,
                                         std::optional<DetectionClock::time_point> lastAccepted) {
  // After 1999 ms a detection is dropped; after exactly 2000 ms it passes.
  if (lastAccepted && now - *lastAccepted < detectionGuard) return std::nullopt;
  if (codes.empty() || codes.front().isEmpty()) return std::nullopt;
  return codes.front();
}

}  // namespace dzr::barcode
