#pragma once
// Reads the barcodes in camera frames. A frame is decoded on a worker thread; while one is being
// decoded, new frames are dropped rather than queued, so the user-interface thread never waits
// for decoding and a slow machine reads the newest frame instead of falling behind the camera.

#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <QVideoFrame>

#include "barcode_rules.hpp"

namespace dzr::barcode {

/// The codes in one frame, read from its luminance (the Y plane of a YUV frame as it is, the
/// pixels of an RGB one); the barcode may lie at any angle of 90°. Any thread.
DetectedCodes decodeFrame(const QVideoFrame& frame);
/// The same for an image.
DetectedCodes decodeImage(const QImage& image);

class FrameDecoder : public QObject {
  Q_OBJECT

 public:
  explicit FrameDecoder(QObject* parent = nullptr);
  /// Waits for the frame that is being decoded, if any.
  ~FrameDecoder() override;

  /// Starts decoding the frame unless one is being decoded; false when the frame is dropped.
  bool offer(const QVideoFrame& frame);
  /// Whether a frame is being decoded: from offer() until decoded() is emitted.
  bool busy() const { return busy_; }

 Q_SIGNALS:
  /// The codes of the frame last offered, on this object's thread.
  void decoded(const dzr::barcode::DetectedCodes& codes);

 private:
  QThreadPool worker_;
  bool busy_ = false;
};

}  // namespace dzr::barcode
