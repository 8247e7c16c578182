/*
 * Runs a camera while active and carries its frames from the watched video sink to the decoder,
 * and the accepted codes on to detected(). Results come back later through onDecoded(), which
 * checks the active flag and the last accepted time again. A camera error leads either back to the
 * camera used before a switch or to a stop with a problem text.
 */
#include "camera_scanner.hpp"

#include <QMediaDevices>

namespace dzr::barcode {

CameraScanner::CameraScanner(QObject* parent) : QObject(parent) {
  session_.setVideoSink(&ownSink_);
  watchSink();
  connect(&decoder_, &FrameDecoder::decoded, this, &CameraScanner::onDecoded);
}

CameraScanner::~CameraScanner() {
  stop();
}

QString CameraScanner::noCameraText() {
  return QStringLiteral(
      "Geen camera gevonden. Sluit een camera aan, of typ de barcode of gebruik een "
      "handscanner.");
}

QString CameraScanner::cameraFailedText() {
  return QStringLiteral(
      "De camera kan niet worden gebruikt: de toegang is geweigerd of een ander programma "
      "gebruikt hem. Typ de barcode of gebruik een handscanner.");
}

void CameraScanner::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active_)
    start();
  else
    stop();
  Q_EMIT activeChanged();
}

void CameraScanner::setVideoOutput(QObject* output) {
  if (output == videoOutput_) return;
  videoOutput_ = output;
  if (output)
    session_.setVideoOutput(output);
  else
    session_.setVideoSink(&ownSink_);
  watchSink();
  Q_EMIT videoOutputChanged();
}

QVideoSink* CameraScanner::videoSink() const {
  if (videoOutput_) {
    if (auto* sink = videoOutput_->property("videoSink").value<QVideoSink*>()) return sink;
  }
  return const_cast<QVideoSink*>(&ownSink_);
}

void CameraScanner::watchSink() {
  QVideoSink* sink = videoSink();
  if (sink == watchedSink_) return;
  // Without this, the previous sink could keep feeding frames to onFrame() beside the new one.
  if (watchedSink_) disconnect(watchedSink_, nullptr, this, nullptr);
  watchedSink_ = sink;
  connect(sink, &QVideoSink::videoFrameChanged, this, &CameraScanner::onFrame);
}

void CameraScanner::start() {
  lastAccepted_.reset();
  const QCameraDevice device = QMediaDevices::defaultVideoInput();
  if (device.isNull()) {
    setProblem(noCameraText());
    return;
  }
  setProblem({});
  useCamera(device);
}

void CameraScanner::stop() {
  // Cleared first, so an error raised while stopping cannot start the earlier camera again through
  // onCameraError().
  beforeSwitch_.reset();
  if (!camera_) return;
  camera_->stop();
  session_.setCamera(nullptr);
  camera_.reset();
}

void CameraScanner::useCamera(const QCameraDevice& device) {
  if (!camera_) {
    camera_ = std::make_unique<QCamera>(device);
    connect(camera_.get(), &QCamera::errorOccurred, this, &CameraScanner::onCameraError);
    connect(camera_.get(), &QCamera::activeChanged, this, [this](bool running) {
      if (running) beforeSwitch_.reset();  // a switch has worked out
    });
    session_.setCamera(camera_.get());
  } else {
    camera_->setCameraDevice(device);
  }
  camera_->start();
}

void CameraScanner::switchCamera() {
  // While a switch is pending a second one is ignored, so the remembered camera stays the one that
  // was in use before it.
  if (!camera_ || beforeSwitch_) return;
  const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
  if (cameras.size() < 2) return;
  // The next index wraps: with two cameras, 1 becomes 2 % 2 = 0. A camera no longer in the list
  // gives -1, which leads to index 0.
  const qsizetype current = cameras.indexOf(camera_->cameraDevice());
  beforeSwitch_ = camera_->cameraDevice();
  useCamera(cameras[(current + 1) % cameras.size()]);
}

void CameraScanner::onCameraError() {
  if (camera_ && camera_->error() == QCamera::NoError) return;
  if (beforeSwitch_) {
    // The other camera would not start: back to the one that ran.
    const QCameraDevice previous = *beforeSwitch_;
    // Cleared before the retry, so that if this camera fails too, the next error stops the scanner
    // instead of trying again.
    beforeSwitch_.reset();
    useCamera(previous);
    return;
  }
  stop();
  setProblem(cameraFailedText());
}

void CameraScanner::onFrame(const QVideoFrame& frame) {
  if (active_) decoder_.offer(frame);
}

void CameraScanner::onDecoded(const DetectedCodes& codes) {
  if (!active_) return;  // the sheet is closing: a late frame submits nothing
  const auto now = DetectionClock::now();
  const auto code = acceptedDetection(codes, now, lastAccepted_);
  if (!code) return;
  // Only an accepted code moves the time. Ignored ones do not extend the guard, so a code held in
  // view can be reported again after two seconds.
  lastAccepted_ = now;
  Q_EMIT detected(*code);
}

void CameraScanner::setProblem(const QString& problem) {
  if (problem == problem_) return;
  problem_ = problem;
  Q_EMIT availableChanged();
}

}  // namespace dzr::barcode
