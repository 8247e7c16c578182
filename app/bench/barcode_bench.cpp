// Reading one 1280×720 camera frame, on the decoder's worker thread: a Code 128 label, a QR code,
// and a frame with no code at all (most frames while the user aims). Target: under 30 ms a frame.
// And what a frame costs the user-interface thread while another one is read: it is dropped.

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "barcode/frame_decoder.hpp"
#include "barcode_images.hpp"  // app/tests/support

namespace {

using namespace dzr::barcode;
using namespace dzr::barcode::test;
using ZXing::BarcodeFormat;
using PixelFormat = QVideoFrameFormat::PixelFormat;

void decode(benchmark::State& state, const QImage& picture, PixelFormat format,
            const DetectedCodes& expected) {
  const QVideoFrame frame = videoFrame(picture, format);
  if (decodeFrame(frame) != expected) {
    state.SkipWithError("the frame is not read as expected");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(decodeFrame(frame));
}

QImage code128Frame() {
  return onFrame(writeBarcode(BarcodeFormat::Code128, "BOX-4711-0815", 520, 160));
}

void BM_DecodeCode128Frame(benchmark::State& state) {
  decode(state, code128Frame(), PixelFormat::Format_NV12, {"BOX-4711-0815"});
}
void BM_DecodeCode128FrameBgra(benchmark::State& state) {
  decode(state, code128Frame(), PixelFormat::Format_BGRA8888, {"BOX-4711-0815"});
}
void BM_DecodeQrFrame(benchmark::State& state) {
  decode(state,
         onFrame(writeBarcode(BarcodeFormat::QRCode, "https://dozen.example/M-24017/3", 300, 300)),
         PixelFormat::Format_NV12, {"https://dozen.example/M-24017/3"});
}
void BM_DecodeFrameWithoutCode(benchmark::State& state) {
  QImage empty(1280, 720, QImage::Format_RGB32);
  empty.fill(QColor(205, 205, 200));
  decode(state, empty, PixelFormat::Format_NV12, {});
}

// A new frame while one is read: the cost on the thread that delivers frames.
void BM_OfferFrameWhileOneIsRead(benchmark::State& state) {
  FrameDecoder decoder;
  const QVideoFrame frame = videoFrame(code128Frame(), PixelFormat::Format_NV12);
  decoder.offer(frame);
  for (auto _ : state) {
    if (decoder.offer(frame)) {
      state.SkipWithError("a frame was taken while another was read");
      break;
    }
  }
}

BENCHMARK(BM_DecodeCode128Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeCode128FrameBgra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeQrFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFrameWithoutCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfferFrameWhileOneIsRead)->Unit(benchmark::kNanosecond);

}  // namespace
