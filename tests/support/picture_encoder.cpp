/*
 * Builds a 32-bit ARGB GDI+ bitmap of the given size, fills it pixel by pixel from a callback,
 * encodes it with the chosen format's built-in encoder into a memory stream, and copies the
 * stream's bytes out as a string. The bitmap and the stream are held by unique_ptr deleters, so
 * every early return frees them. A failure to create the bitmap or stream, save the image or read
 * the bytes back gives an empty string.
 */
#include "support/picture_encoder.h"

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include <memory>

namespace zelvo::test {
namespace {

namespace gp = Gdiplus::DllExports;

struct BitmapDeleter {
  // Disposes through the flat API, matching the flat GdipCreateBitmapFromScan0 call that made the
  // bitmap.
  void operator()(Gdiplus::GpBitmap* bitmap) const { gp::GdipDisposeImage(bitmap); }
};
struct StreamDeleter {
  // Release drops this reference; because the stream was created with fDeleteOnRelease TRUE, this
  // also frees its memory block.
  void operator()(IStream* stream) const { stream->Release(); }
};

// GDI+'s built-in encoders.
CLSID encoderOf(PictureFormat format) {
  // Only bmp and jpeg have cases: png, and any value outside the enum, reach the return after the
  // switch.
  switch (format) {
    case PictureFormat::bmp: return {0x557cf400, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    case PictureFormat::jpeg: return {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    case PictureFormat::png: break;
  }
  return {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
}

void fillPixels(Gdiplus::GpBitmap* bitmap, int width, int height,
                const std::function<std::uint32_t(int, int)>& argbAt) {
  Gdiplus::GpRect all(0, 0, width, height);
  Gdiplus::BitmapData data{};
  // If locking fails, the pixels stay as created and the bitmap is still encoded.
  if (gp::GdipBitmapLockBits(bitmap, &all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
    return;
  for (int y = 0; y < height; ++y) {
    // Each row is found through Stride, not width * 4, because a locked row may be padded. The
    // product y * Stride is computed in ptrdiff_t.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
    for (int x = 0; x < width; ++x) row[x] = argbAt(x, y);
  }
  gp::GdipBitmapUnlockBits(bitmap, &data);
}

std::string streamBytes(IStream* stream) {
  HGLOBAL block = nullptr;
  if (FAILED(GetHGlobalFromStream(stream, &block))) return {};
  STATSTG stat{};
  // The global block can be larger than what was written, so the length comes from the stream's
  // cbSize. STATFLAG_NONAME returns no name, so there is nothing to free.
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return {};
  std::string bytes;
  if (const void* p = GlobalLock(block)) {
    bytes.assign(static_cast<const char*>(p), static_cast<size_t>(stat.cbSize.QuadPart));
    GlobalUnlock(block);
  }
  return bytes;
}

}  // namespace

std::string encodePicture(int width, int height, const std::function<std::uint32_t(int, int)>& argbAt,
                          PictureFormat format) {
  Gdiplus::GpBitmap* raw = nullptr;
  if (gp::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &raw) != Gdiplus::Ok) return {};
  std::unique_ptr<Gdiplus::GpBitmap, BitmapDeleter> bitmap(raw);
  fillPixels(bitmap.get(), width, height, argbAt);
  IStream* rawStream = nullptr;
  // TRUE makes releasing the stream free its HGLOBAL, so streamBytes must copy the bytes out
  // before `stream` leaves scope.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &rawStream))) return {};
  std::unique_ptr<IStream, StreamDeleter> stream(rawStream);
  const CLSID encoder = encoderOf(format);
  // Passing nullptr parameters lets the encoder use its defaults.
  if (gp::GdipSaveImageToStream(bitmap.get(), stream.get(), &encoder, nullptr) != Gdiplus::Ok) return {};
  return streamBytes(stream.get());
}

std::string solidPicture(int width, int height, std::uint32_t argb, PictureFormat format) {
  // The lambda ignores the coordinates, so every pixel gets `argb`.
  return encodePicture(width, height, [argb](int, int) { return argb; }, format);
}

}  // namespace zelvo::test
