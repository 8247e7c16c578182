#include "frame_decoder.hpp"

#include <ZXing/ReadBarcode.h>

#include <QVideoFrameFormat>

namespace dzr::barcode {

namespace {

ZXing::DecodeHints hints() {
  using ZXing::BarcodeFormat;
  ZXing::DecodeHints hints;
  // What box labels carry: the linear codes of shipping and retail, and the 2D codes.
  hints.setFormats(BarcodeFormat::Code128 | BarcodeFormat::Code39 | BarcodeFormat::Code93 |
                   BarcodeFormat::EAN13 | BarcodeFormat::EAN8 | BarcodeFormat::UPCA |
                   BarcodeFormat::UPCE | BarcodeFormat::ITF | BarcodeFormat::Codabar |
                   BarcodeFormat::QRCode | BarcodeFormat::DataMatrix);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  // Only the first code of a frame counts. Reading on after it would also compare the codes found
  // at the smaller scales, which trips an assertion in ZXing-cpp 1.4 for linear codes seen on
  // several rows: the process aborts.
  hints.setMaxNumberOfSymbols(1);
  return hints;
}

DetectedCodes read(const ZXing::ImageView& view) {
  static const ZXing::DecodeHints readHints = hints();
  DetectedCodes codes;
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, readHints)) {
    codes.push_back(QString::fromStdString(result.text()));
  }
  return codes;
}

/// How an RGB image's bytes lie, for ZXing; None for any other layout.
ZXing::ImageFormat rgbLayout(QImage::Format format) {
  switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      // 0xAARRGGBB words: B, G, R, A in memory on the little-endian machines we run on.
      return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ZXing::ImageFormat::BGRX
                                                           : ZXing::ImageFormat::XRGB;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
      return ZXing::ImageFormat::RGBX;
    case QImage::Format_RGB888:
      return ZXing::ImageFormat::RGB;
    case QImage::Format_BGR888:
      return ZXing::ImageFormat::BGR;
    case QImage::Format_Grayscale8:
      return ZXing::ImageFormat::Lum;
    default:
      return ZXing::ImageFormat::None;
  }
}

/// The frame's luminance as it lies in the mapped frame, without copying; nothing when its layout
/// is not one of these.
std::optional<ZXing::ImageView> lumaView(const QVideoFrame& frame) {
  using F = QVideoFrameFormat;
  const uchar* bits = frame.bits(0);
  const int width = frame.width();
  const int height = frame.height();
  const int stride = frame.bytesPerLine(0);
  const auto lum = [&](int offset, int pixelStride) {
    return ZXing::ImageView(bits + offset, width, height, ZXing::ImageFormat::Lum, stride,
                            pixelStride);
  };
  switch (frame.pixelFormat()) {
    case F::Format_YUV420P:
    case F::Format_YUV422P:
    case F::Format_YV12:
    case F::Format_NV12:
    case F::Format_NV21:
    case F::Format_IMC1:
    case F::Format_IMC2:
    case F::Format_IMC3:
    case F::Format_IMC4:
    case F::Format_Y8:
      return lum(0, 1);
    case F::Format_YUYV:
      return lum(0, 2);
    case F::Format_UYVY:
      return lum(1, 2);
    case F::Format_Y16:
    case F::Format_P010:
    case F::Format_P016:
      // 16-bit little-endian samples: their high byte is enough to find bars.
      return lum(1, 2);
    default:
      break;
  }
  const ZXing::ImageFormat rgb = rgbLayout(F::imageFormatFromPixelFormat(frame.pixelFormat()));
  if (rgb == ZXing::ImageFormat::None) return std::nullopt;
  return ZXing::ImageView(bits, width, height, rgb, stride);
}

}  // namespace

DetectedCodes decodeFrame(const QVideoFrame& frame) {
  QVideoFrame mapped = frame;
  if (!mapped.isValid()) return {};
  if (mapped.map(QVideoFrame::ReadOnly)) {
    const auto view = lumaView(mapped);
    DetectedCodes codes = view ? read(*view) : DetectedCodes{};
    mapped.unmap();
    if (view) return codes;
  }
  // A layout of its own (compressed, or held by the graphics card): Qt converts it.
  return decodeImage(frame.toImage());
}

DetectedCodes decodeImage(const QImage& image) {
  if (image.isNull()) return {};
  const QImage source = rgbLayout(image.format()) == ZXing::ImageFormat::None
                            ? image.convertToFormat(QImage::Format_Grayscale8)
                            : image;
  return read(ZXing::ImageView(source.constBits(), source.width(), source.height(),
                               rgbLayout(source.format()),
                               static_cast<int>(source.bytesPerLine())));
}

FrameDecoder::FrameDecoder(QObject* parent) : QObject(parent) {
  worker_.setMaxThreadCount(1);
}

FrameDecoder::~FrameDecoder() {
  worker_.waitForDone();
}

bool FrameDecoder::offer(const QVideoFrame& frame) {
  if (busy_) return false;
  busy_ = true;
  worker_.start([this, frame] {
    DetectedCodes codes = decodeFrame(frame);
    // busy_ is only touched on this object's thread: it ends when the result has arrived there.
    QMetaObject::invokeMethod(
        this,
        [this, codes = std::move(codes)] {
          busy_ = false;
          Q_EMIT decoded(codes);
        },
        Qt::QueuedConnection);
  });
  return true;
}

}  // namespace dzr::barcode
