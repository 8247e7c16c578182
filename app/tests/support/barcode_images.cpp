/*
 * Draws barcodes and feeds them to a video sink without a camera. A code from writeBarcode is
 * usually centred by onFrame, perhaps turned or blurred, and then packed by videoFrame, which
 * showUntil calls for each frame it sends. The image steps return new images and leave their input
 * alone, so they combine in any order.
 */
#include "barcode_images.hpp"

#include <cstring>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QTransform>

namespace dzr::barcode::test {

// The margin keeps a quiet zone around the code, which readers need to find its edges. The image
// takes its size from the matrix, since the writer may not meet the requested size exactly.
QImage writeBarcode(ZXing::BarcodeFormat format, const std::string& text, int width, int height) {
  const auto matrix = ZXing::ToMatrix<uint8_t>(
      ZXing::MultiFormatWriter(format).setMargin(10).encode(text, width, height));
  QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
  for (int y = 0; y < matrix.height(); ++y) {
    // Copied row by row because QImage pads its lines to 4 bytes while the matrix is packed: a
    // width of 201 takes 204 bytes per line in the image.
    std::memcpy(image.scanLine(y), matrix.data() + std::size_t(y) * matrix.width(),
                std::size_t(matrix.width()));
  }
  return image;
}

QImage onFrame(const QImage& code, QSize frameSize) {
  QImage frame(frameSize, QImage::Format_RGB32);
  frame.fill(QColor(205, 205, 200));
  QPainter painter(&frame);
  // A 400 × 200 code on the default frame starts at (440, 260). A code larger than the frame gets
  // a negative offset and is clipped evenly.
  painter.drawImage((frameSize.width() - code.width()) / 2,
                    (frameSize.height() - code.height()) / 2, code);
  return frame;
}

QImage rotatedQuarter(const QImage& image) {
  return image.transformed(QTransform().rotate(90));
}

QImage blurred(const QImage& image, int radius) {
  const QImage source = image.convertToFormat(QImage::Format_Grayscale8);
  QImage out(source.size(), QImage::Format_Grayscale8);
  // The radius is the full width of the box, not the reach from its centre: 5 gives a half of 2,
  // so 5 × 5 pixels. With 0 or 1 the picture only turns grey.
  const int half = radius / 2;
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      int sum = 0;
      int count = 0;
      for (int dy = -half; dy <= half; ++dy) {
        const int sy = y + dy;
        if (sy < 0 || sy >= source.height()) continue;
        const uchar* row = source.constScanLine(sy);
        for (int dx = -half; dx <= half; ++dx) {
          const int sx = x + dx;
          if (sx < 0 || sx >= source.width()) continue;
          sum += row[sx];
          ++count;
        }
      }
      // Only pixels inside the image were counted, so borders do not darken: with a half of 2 a
      // corner averages 9 pixels. The centre always counts, so this never divides by zero.
      out.scanLine(y)[x] = uchar(sum / count);
    }
  }
  return out;
}

QVideoFrame videoFrame(const QImage& image, QVideoFrameFormat::PixelFormat format) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QVideoFrame frame(QVideoFrameFormat(image.size(), format));
  // The planes can be reached only while the frame is mapped, and it is unmapped again on each way
  // out below. A failed mapping gives an invalid frame.
  if (!frame.map(QVideoFrame::WriteOnly)) return {};
  const int width = image.width();
  const int height = image.height();
  switch (format) {
    case QVideoFrameFormat::Format_BGRA8888:
      for (int y = 0; y < height; ++y) {
        // RGB32 lies in memory as B, G, R, 255 on little-endian machines, which is the BGRA order.
        // The frame's own line length is used because it can exceed width × 4.
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), rgb.constScanLine(y),
                    std::size_t(width) * 4);
      }
      break;
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_YUV420P:
      // The luminance plane carries the picture; colourless chroma (128) in the others.
      for (int y = 0; y < height; ++y) {
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), grey.constScanLine(y),
                    std::size_t(width));
      }
      // One pass for NV12, whose U and V share a plane, and two for YUV420P.
      for (int plane = 1; plane < frame.planeCount(); ++plane) {
        std::memset(frame.bits(plane), 128, std::size_t(frame.mappedBytes(plane)));
      }
      break;
    case QVideoFrameFormat::Format_YUYV:
      for (int y = 0; y < height; ++y) {
        uchar* row = frame.bits(0) + y * frame.bytesPerLine(0);
        for (int x = 0; x < width; ++x) {
          // Two bytes per pixel: luminance at the even positions, U and V in turn at the odd ones.
          row[2 * x] = grey.constScanLine(y)[x];
          row[2 * x + 1] = 128;
        }
      }
      break;
    default:
      frame.unmap();
      return {};
  }
  frame.unmap();
  return frame;
}

bool showUntil(QVideoSink& sink, const QImage& image, const std::function<bool()>& done,
               int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  // Nothing is shown if done() already holds. Handling events between frames lets queued results
  // arrive, and done() is asked once more at the end, so a result from the last round still
  // counts.
  while (!done() && !deadline.hasExpired()) {
    sink.setVideoFrame(videoFrame(image, QVideoFrameFormat::Format_NV12));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
  }
  return done();
}

}  // namespace dzr::barcode::test
