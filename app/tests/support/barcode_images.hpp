#pragma once
// Barcodes as a camera would deliver them, for the decoder's tests and benchmark: written by
// ZXing-cpp itself, placed on a camera-sized frame, and packed as the pixel formats cameras send.

#include <functional>
#include <string>

#include <ZXing/BarcodeFormat.h>

#include <QImage>
#include <QSize>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

namespace dzr::barcode::test {

/// The code as black modules on white, about width × height pixels (a 2D code is square).
QImage writeBarcode(ZXing::BarcodeFormat format, const std::string& text, int width, int height);
/// The image in the middle of a light grey frame of that size.
QImage onFrame(const QImage& code, QSize frameSize = {1280, 720});
/// The image turned a quarter to the right.
QImage rotatedQuarter(const QImage& image);
/// The image out of focus: a box blur over radius × radius pixels.
QImage blurred(const QImage& image, int radius);
/// The image as a frame of that pixel format: BGRA8888, NV12, YUV420P or YUYV.
QVideoFrame videoFrame(const QImage& image, QVideoFrameFormat::PixelFormat format);

/// Shows the image in the sink as new frames, one after another as a camera does (a frame that
/// comes while one is read is dropped, and a machine's own camera may keep the reader busy),
/// until done() holds or the time is up; done().
bool showUntil(QVideoSink& sink, const QImage& image, const std::function<bool()>& done,
               int timeoutMs = 5000);

}  // namespace dzr::barcode::test
