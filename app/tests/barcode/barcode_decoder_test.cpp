// Reading barcodes from camera frames: codes that ZXing-cpp writes itself, packed as the pixel
// formats cameras deliver, turned and out of focus; frames that arrive while one is read are
// dropped; and the scanner reads the frames of its video sink, the way the camera delivers them.
#include <QMediaDevices>
#include <QStringList>
#include <QVideoSink>

#include <gtest/gtest.h>

#include "barcode/camera_scanner.hpp"
#include "barcode/frame_decoder.hpp"
#include "barcode_images.hpp"
#include "qml_test.hpp"

namespace dzr::barcode {
namespace {

using app::test::waitUntil;
using test::blurred;
using test::onFrame;
using test::rotatedQuarter;
using test::showUntil;
using test::videoFrame;
using test::writeBarcode;
using ZXing::BarcodeFormat;
using PixelFormat = QVideoFrameFormat::PixelFormat;

/// A box label seen from about 30 cm: some 2 pixels a module.
QImage code128(const std::string& text = "BOX-4711-0815", int width = 520) {
  return writeBarcode(BarcodeFormat::Code128, text, width, 160);
}

TEST(FrameDecoderTest, ReadsEachKindOfCodeInEachFramePixelFormat) {
  const struct {
    const char* name;
    QImage code;
    const char* text;
  } codes[] = {
      {"Code 128", code128(), "BOX-4711-0815"},
      {"EAN-13", writeBarcode(BarcodeFormat::EAN13, "590123412345", 400, 160), "5901234123457"},
      {"QR", writeBarcode(BarcodeFormat::QRCode, "https://dozen.example/M-24017/3", 300, 300),
       "https://dozen.example/M-24017/3"},
      {"Code 128 turned a quarter", rotatedQuarter(code128()), "BOX-4711-0815"},
      // Closer (3 pixels a module), out of focus over 5 pixels.
      {"Code 128 out of focus", blurred(code128("BOX-4711-0815", 700), 5), "BOX-4711-0815"},
      {"QR out of focus", blurred(writeBarcode(BarcodeFormat::QRCode, "DOOS-17", 240, 240), 5),
       "DOOS-17"},
  };
  const PixelFormat formats[] = {PixelFormat::Format_NV12, PixelFormat::Format_YUV420P,
                                 PixelFormat::Format_YUYV, PixelFormat::Format_BGRA8888};
  for (const auto& c : codes) {
    ASSERT_FALSE(c.code.isNull()) << c.name;
    for (const PixelFormat format : formats) {
      SCOPED_TRACE(std::string(c.name) + ", " +
                   QVideoFrameFormat::pixelFormatToString(format).toStdString());
      const QVideoFrame frame = videoFrame(onFrame(c.code), format);
      ASSERT_TRUE(frame.isValid());
      EXPECT_EQ(decodeFrame(frame), DetectedCodes{QString::fromLatin1(c.text)});
    }
  }
}

TEST(FrameDecoderTest, AFrameWithoutACodeGivesNone) {
  QImage empty(1280, 720, QImage::Format_RGB32);
  empty.fill(Qt::white);
  EXPECT_EQ(decodeFrame(videoFrame(empty, PixelFormat::Format_NV12)), DetectedCodes{});
  // Blurred past reading: nothing, rather than a wrong code.
  EXPECT_EQ(decodeFrame(videoFrame(onFrame(blurred(code128(), 25)), PixelFormat::Format_NV12)),
            DetectedCodes{});
  EXPECT_EQ(decodeFrame(QVideoFrame()), DetectedCodes{});
}

// While a frame is read, the next ones are dropped at once, not queued: the first offer after the
// result came in is read again.
TEST(FrameDecoderTest, FramesThatArriveWhileOneIsReadAreDropped) {
  FrameDecoder decoder;
  std::vector<DetectedCodes> results;
  QObject::connect(&decoder, &FrameDecoder::decoded,
                   [&](const DetectedCodes& codes) { results.push_back(codes); });
  const QVideoFrame first = videoFrame(onFrame(code128("EERSTE")), PixelFormat::Format_NV12);
  const QVideoFrame second = videoFrame(onFrame(code128("TWEEDE")), PixelFormat::Format_NV12);

  EXPECT_TRUE(decoder.offer(first));
  EXPECT_TRUE(decoder.busy());
  EXPECT_FALSE(decoder.offer(second));
  EXPECT_FALSE(decoder.offer(second));
  ASSERT_TRUE(waitUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<DetectedCodes>{{"EERSTE"}});
  EXPECT_FALSE(decoder.busy());

  EXPECT_TRUE(decoder.offer(second));
  ASSERT_TRUE(waitUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(results.back(), DetectedCodes{"TWEEDE"});
}

TEST(CameraScannerTest, ReadsTheFramesOfItsSinkWhileActive) {
  CameraScanner scanner;
  QStringList detected;
  QObject::connect(&scanner, &CameraScanner::detected,
                   [&](const QString& text) { detected << text; });
  const QImage label = onFrame(code128());

  // Not active: not read.
  scanner.videoSink()->setVideoFrame(videoFrame(label, PixelFormat::Format_NV12));
  EXPECT_TRUE(scanner.available());

  scanner.setActive(true);
  if (QMediaDevices::videoInputs().isEmpty()) {
    EXPECT_FALSE(scanner.available());
    EXPECT_EQ(scanner.problem(), CameraScanner::noCameraText());
    scanner.switchCamera();  // nothing to switch to: ignored
    EXPECT_EQ(scanner.problem(), CameraScanner::noCameraText());
  }
  // Frame after frame shows the label: read once, and for a second more (well within the 2 s
  // guard) the guard keeps the rest out.
  ASSERT_TRUE(showUntil(*scanner.videoSink(), label, [&] { return !detected.isEmpty(); }));
  showUntil(
      *scanner.videoSink(), label, [] { return false; }, 1000);
  EXPECT_EQ(detected, QStringList{"BOX-4711-0815"});

  // Shown again (the sheet opened anew), the same code is read at once: the guard starts afresh.
  scanner.setActive(false);
  scanner.setActive(true);
  ASSERT_TRUE(showUntil(*scanner.videoSink(), label, [&] { return detected.size() == 2; }));
  EXPECT_EQ(detected.back(), "BOX-4711-0815");
}

}  // namespace
}  // namespace dzr::barcode
