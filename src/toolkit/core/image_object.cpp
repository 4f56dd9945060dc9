/*
 * ImageObject owns one GDI+ picture together with whatever keeps it readable: the global memory
 * block it was decoded from, the auxiliary pixels behind an icon, and the bytes of a larger
 * rendition that is decoded lazily for scales above 1. Bytes take the path copyToGlobal, then
 * loadImageFromGlobal, then decodePicture. loadFromBytes first asks PicturesAhead for a picture
 * already decoded from the same bytes. Every loader begins with clear(), so a failed load leaves
 * the object empty. The generation counter is bumped whenever the pixels shown can change: on
 * clear, on frame selection and on rotation.
 */
#include "toolkit/core/image_object.h"

#include <cstring>

#include "platform/text_codec.h"
#include "toolkit/core/pictures_ahead.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::toolkit {

namespace {

// GUID of the time dimension in which GDI+ counts the frames of animations.
constexpr GUID kFrameDimensionTime = {0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
constexpr PROPID kFrameDelayProperty = 0x5100;
constexpr int kPixelFormat32bppArgb = 0x26200A;

// Deleter for a unique_ptr holding a COM pointer; it gives up the single reference the pointer was
// handed with.
struct ComRelease {
  void operator()(IUnknown* p) const {
    if (p) p->Release();
  }
};

}  // namespace

// Empty input returns an empty handle without allocating. A failed allocation or lock also returns
// empty. On success the block is left unlocked and is owned by the returned ScopedGlobal.
ScopedGlobal copyToGlobal(std::string_view bytes) {
  if (bytes.empty()) return ScopedGlobal{};
  ScopedGlobal block(GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
  if (!block) return block;
  void* p = GlobalLock(block.get());
  if (!p) return ScopedGlobal{};
  std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(block.get());
  return block;
}

ImagePtr loadImageFromGlobal(HGLOBAL block) {
  if (!block) return nullptr;
  IStream* raw = nullptr;
  // FALSE keeps ownership of the block with the caller, so the block must outlive the picture that
  // reads from it.
  if (FAILED(CreateStreamOnHGlobal(block, FALSE, &raw)) || !raw) return nullptr;
  std::unique_ptr<IStream, ComRelease> stream(raw);
  GpImage* image = nullptr;
  if (gp::GdipLoadImageFromStream(stream.get(), &image) != kOk) return nullptr;
  ImagePtr owned(image);
  // GDI+ may report success for data it cannot size; such a picture is as
  // good as none.
  UINT w = 0, h = 0;
  gp::GdipGetImageWidth(image, &w);
  gp::GdipGetImageHeight(image, &h);
  // Example: data that loads but reports a width of 0 is freed here by owned and treated as no
  // picture.
  if (w == 0 || h == 0) return nullptr;
  return owned;
}

DecodedPicture decodePicture(std::string_view bytes) {
  DecodedPicture picture;
  picture.memory = copyToGlobal(bytes);
  picture.image = loadImageFromGlobal(picture.memory.get());
  // A failed decode frees the block too, so the caller gets a DecodedPicture in which both members
  // are empty.
  if (!picture.image) picture.memory.reset();
  return picture;
}

// auxiliary is reset on entry. It is non-empty on return only when the result draws from its
// pixels, and it must then outlive the result.
ImagePtr imageFromIcon(HICON icon, ImagePtr& auxiliary) {
  auxiliary.reset();
  if (!icon) return nullptr;
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return nullptr;
  platform::ScopedBitmap colour(info.hbmColor), mask(info.hbmMask);
  BITMAP description{};
  // Only a colour bitmap of at least 32 bits can carry per-pixel alpha. Icons without one skip
  // straight to GdipCreateBitmapFromHICON.
  if (colour && GetObjectW(colour.get(), sizeof description, &description) && description.bmBitsPixel >= 32) {
    // A DIB-section copy gives pixel memory that GDI+ can lock, and once it exists the bitmaps
    // from GetIconInfo are released.
    platform::ScopedBitmap copy(static_cast<HBITMAP>(CopyImage(colour.get(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    colour.reset();
    mask.reset();
    GpBitmap* aux = nullptr;
    if (copy && gp::GdipCreateBitmapFromHBITMAP(copy.get(), nullptr, &aux) == kOk) {
      auxiliary.reset(aux);
      UINT w = 0, h = 0;
      gp::GdipGetImageWidth(aux, &w);
      gp::GdipGetImageHeight(aux, &h);
      Gdiplus::PixelFormat format = 0;
      gp::GdipGetImagePixelFormat(aux, &format);
      Gdiplus::GpRect all(0, 0, static_cast<INT>(w), static_cast<INT>(h));
      Gdiplus::BitmapData data{};
      bool realAlpha = false;
      ImagePtr picture;
      if (gp::GdipBitmapLockBits(aux, &all, Gdiplus::ImageLockModeRead, format, &data) == kOk) {
        GpBitmap* over = nullptr;
        if (gp::GdipCreateBitmapFromScan0(static_cast<INT>(w), static_cast<INT>(h), data.Stride,
                                          kPixelFormat32bppArgb, static_cast<BYTE*>(data.Scan0), &over) == kOk)
          picture.reset(over);
        // The scan stops at the first alpha from 1 to 254. An icon whose pixels are all 0 or all
        // 255 counts as having no real alpha.
        for (UINT y = 0; y < h && !realAlpha; ++y) {
          const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(data.Scan0) +
                                                                   static_cast<ptrdiff_t>(y) * data.Stride);
          for (UINT x = 0; x < w; ++x) {
            const unsigned alpha = row[x] >> 24;
            if (alpha >= 1 && alpha <= 254) {
              realAlpha = true;
              break;
            }
          }
        }
        gp::GdipBitmapUnlockBits(aux, &data);
      }
      // Without real alpha both the wrapper and the auxiliary pixels are dropped, and the icon is
      // converted through its mask below.
      if (realAlpha && picture) return picture;
      picture.reset();
      auxiliary.reset();
    }
  }
  GpBitmap* converted = nullptr;
  if (gp::GdipCreateBitmapFromHICON(icon, &converted) != kOk) return nullptr;
  return ImagePtr(converted);
}

// The bump comes first, so anything tracking the generation sees the change even when the object
// was already empty.
void ImageObject::clear() {
  ++generation_;
  // The picture reads from the block and the auxiliary pixels: it goes first.
  picture_.reset();
  auxiliary_.reset();
  memory_.reset();
  largerPicture_.image.reset();
  largerPicture_.memory.reset();
  larger_ = {};
}

GpImage* ImageObject::loadFromBytes(std::string_view bytes) {
  clear();
  std::optional<DecodedPicture> ahead = PicturesAhead::take(bytes);
  DecodedPicture picture = ahead ? std::move(*ahead) : decodePicture(bytes);
  memory_ = std::move(picture.memory);
  picture_ = std::move(picture.image);
  // larger_ is filled only when the base picture decoded and the program set atTwiceTheSize.
  if (picture_ && globals().atTwiceTheSize) larger_ = globals().atTwiceTheSize(bytes);
  return picture_.get();
}

// Example: at scale 1.5 with larger bytes present, the first call decodes them once and later
// calls reuse the result. If that decode fails, the base picture is returned.
GpImage* ImageObject::imageHandleAt(float scale) const {
  if (scale <= 1.0f || larger_.empty()) return picture_.get();
  if (!largerPicture_.image) largerPicture_ = decodePicture(larger_);
  return largerPicture_.image ? largerPicture_.image.get() : picture_.get();
}

GpImage* ImageObject::loadFromFile(const std::string& pathUtf8) {
  clear();
  GpImage* image = nullptr;
  // The UTF-8 path is widened first. No memory block is kept, because GDI+ reads from the file
  // itself.
  if (gp::GdipLoadImageFromFile(text::widen(pathUtf8).c_str(), &image) != kOk) return nullptr;
  picture_.reset(image);
  return image;
}

bool ImageObject::createBitmap(int width, int height, int stride, std::optional<int> pixelFormat, void* pixels) {
  clear();
  GpBitmap* bitmap = nullptr;
  // Without pixels the stride is forced to 0 and GDI+ allocates the memory. With pixels, the
  // bitmap refers to the caller's memory. The format defaults to 32-bit ARGB.
  if (gp::GdipCreateBitmapFromScan0(width, height, pixels ? stride : 0, pixelFormat.value_or(kPixelFormat32bppArgb),
                                    static_cast<BYTE*>(pixels), &bitmap) != kOk)
    return false;
  picture_.reset(bitmap);
  return true;
}

GpImage* ImageObject::loadFromIcon(HICON icon) {
  clear();
  picture_ = imageFromIcon(icon, auxiliary_);
  return picture_.get();
}

GpImage* ImageObject::loadFromBitmap(HBITMAP bitmap) {
  clear();
  GpBitmap* image = nullptr;
  if (!bitmap || gp::GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &image) != kOk) return nullptr;
  picture_.reset(image);
  return image;
}

// Takes ownership of image, which may be null and then leaves the object empty.
void ImageObject::setImageHandle(GpImage* image) {
  clear();
  picture_.reset(image);
}

int ImageObject::width() const {
  UINT w = 0;
  if (picture_) gp::GdipGetImageWidth(picture_.get(), &w);
  return static_cast<int>(w);
}

int ImageObject::height() const {
  UINT h = 0;
  if (picture_) gp::GdipGetImageHeight(picture_.get(), &h);
  return static_cast<int>(h);
}

// Returns 0 outside the picture, when there is no picture, and for a picture that is not a bitmap.
Argb ImageObject::pixel(int x, int y) const {
  if (!picture_ || x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  Gdiplus::ImageType type{};
  gp::GdipGetImageType(picture_.get(), &type);
  if (type != Gdiplus::ImageTypeBitmap) return 0;
  Gdiplus::ARGB colour = 0;
  gp::GdipBitmapGetPixel(static_cast<GpBitmap*>(picture_.get()), x, y, &colour);
  return colour;
}

int ImageObject::frameCount() const {
  if (!picture_) return 0;
  UINT count = 0;
  if (gp::GdipImageGetFrameCount(picture_.get(), &kFrameDimensionTime, &count) != kOk) return 0;
  return static_cast<int>(count);
}

bool ImageObject::frameDelays(std::vector<int>& delays) const {
  if (!picture_) return false;
  UINT size = 0;
  // Anything smaller than a PropertyItem header cannot hold a delay list.
  if (gp::GdipGetPropertyItemSize(picture_.get(), kFrameDelayProperty, &size) != kOk || size < sizeof(Gdiplus::PropertyItem))
    return false;
  // Storage of 64-bit words keeps the PropertyItem aligned.
  std::vector<std::uint64_t> storage((size + 7) / 8);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(storage.data());
  if (gp::GdipGetPropertyItem(picture_.get(), kFrameDelayProperty, size, item) != kOk) return false;
  // Type 4 needs a non-empty value. Type 9 is accepted even when empty. delays is cleared only
  // once the type is accepted, so a false return leaves it as it was.
  const bool unsignedLongs = item->type == 4 && item->length > 0 && item->value;
  const bool signedLongs = item->type == 9;
  if (!unsignedLongs && !signedLongs) return false;
  delays.clear();
  if (item->value) {
    // The value lies inside the block GDI+ filled; never read past it.
    const auto* begin = static_cast<const BYTE*>(item->value);
    const auto* blockEnd = reinterpret_cast<const BYTE*>(storage.data()) + size;
    // Example: a length of 12 gives three delays, fewer if the block ends sooner. Each delay is
    // read as a signed 32-bit value.
    size_t count = item->length / 4;
    if (begin < reinterpret_cast<const BYTE*>(storage.data()) || begin > blockEnd) count = 0;
    else count = std::min<size_t>(count, static_cast<size_t>(blockEnd - begin) / 4);
    for (size_t i = 0; i < count; ++i) {
      std::int32_t v;
      std::memcpy(&v, begin + i * 4, 4);
      delays.push_back(v);
    }
  }
  return true;
}

bool ImageObject::selectFrame(int index) {
  if (!picture_) return false;
  // The bump happens even when GDI+ rejects the index.
  ++generation_;
  return gp::GdipImageSelectActiveFrame(picture_.get(), &kFrameDimensionTime, static_cast<UINT>(index)) == kOk;
}

void ImageObject::rotateFlip(int rotateFlipType) {
  ++generation_;
  if (picture_) gp::GdipImageRotateFlip(picture_.get(), static_cast<Gdiplus::RotateFlipType>(rotateFlipType));
}

}  // namespace zelvo::toolkit
