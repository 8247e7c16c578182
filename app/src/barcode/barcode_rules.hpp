#pragma once
// The rules of barcode input: what a typed or scanned code becomes, and which camera detections
// count. A keyboard scanner types the code and ends with Enter; a camera sees the same code in
// many frames in a row, so only the first detection after a quiet spell is taken.

#include <chrono>
#include <optional>
#include <vector>

#include <QString>

namespace dzr::barcode {

/// The code a submission carries: the text without surrounding white space, or nothing when
/// that leaves it empty.
std::optional<QString> submittedCode(const QString& typed);

using DetectionClock = std::chrono::steady_clock;

/// How long after an accepted detection further detections are ignored: the frames that arrive
/// while the scanner closes must not submit the same code again.
inline constexpr std::chrono::milliseconds detectionGuard{2000};

/// One frame's codes, in the order the decoder found them; a code without readable text is
/// empty.
using DetectedCodes = std::vector<QString>;

/// The code to accept from one frame's detection, or nothing. Ignored: a detection within the
/// guard time after the last accepted one (none yet: never within), one without codes, and one
/// whose first code has no text (a later code of the same frame does not count).
std::optional<QString> acceptedDetection(const DetectedCodes& codes, DetectionClock::time_point now,
                                         std::optional<DetectionClock::time_point> lastAccepted);

}  // namespace dzr::barcode
