#pragma once
// The camera side of barcode input: runs a camera of the machine while active, shows its image
// in a VideoOutput, reads its frames (FrameDecoder) and reports a code once: detections within
// two seconds after an accepted one are ignored (acceptedDetection).
//
// Without a camera, or when the camera cannot be opened (access refused, in use by another
// program), available is false and problem says why, in words for the user.

#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QObject>
#include <QPointer>
#include <QVideoSink>

#include "barcode_rules.hpp"
#include "frame_decoder.hpp"

namespace dzr::barcode {

class CameraScanner : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  Q_PROPERTY(QObject* videoOutput READ videoOutput WRITE setVideoOutput NOTIFY videoOutputChanged)
  Q_PROPERTY(bool available READ available NOTIFY availableChanged)
  Q_PROPERTY(QString problem READ problem NOTIFY availableChanged)

 public:
  explicit CameraScanner(QObject* parent = nullptr);
  ~CameraScanner() override;

  static QString noCameraText();
  static QString cameraFailedText();

  bool active() const { return active_; }
  /// The camera runs only while active; each activation starts with a fresh guard.
  void setActive(bool active);
  QObject* videoOutput() const { return videoOutput_; }
  /// The QML VideoOutput that shows the camera's image; its frames are the ones read.
  void setVideoOutput(QObject* output);
  bool available() const { return problem_.isEmpty(); }
  QString problem() const { return problem_; }

  /// Where the frames arrive: the video output's sink, or one of our own without an output.
  QVideoSink* videoSink() const;

  /// Moves to the next camera of the machine, e.g. a separate USB webcam. When that fails, or
  /// there is no other camera, the current one stays.
  Q_INVOKABLE void switchCamera();

 Q_SIGNALS:
  /// A code was read: the first one of a frame, not within the guard time of the last one.
  void detected(const QString& text);
  void activeChanged();
  void videoOutputChanged();
  void availableChanged();

 private:
  void start();
  void stop();
  void useCamera(const QCameraDevice& device);
  void onCameraError();
  void onFrame(const QVideoFrame& frame);
  void onDecoded(const DetectedCodes& codes);
  void setProblem(const QString& problem);
  void watchSink();

  QMediaCaptureSession session_;
  QVideoSink ownSink_;
  QPointer<QObject> videoOutput_;
  QPointer<QVideoSink> watchedSink_;
  std::unique_ptr<QCamera> camera_;
  /// The camera before a switch, until the new one runs: a switch that fails goes back to it.
  std::optional<QCameraDevice> beforeSwitch_;
  FrameDecoder decoder_;
  std::optional<DetectionClock::time_point> lastAccepted_;
  QString problem_;
  bool active_ = false;
};

}  // namespace dzr::barcode
