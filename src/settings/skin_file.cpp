#include "settings/skin_file.h"

#include <system_error>

#include "platform/files.h"
#include "settings/appearance_rules.h"
#include "toolkit/core/image_object.h"

namespace zelvo::settings {

namespace {

using toolkit::GpImage;

// Drawing the picture small makes GDI+ decode all of it: a truncated file
// that only looked right in its header fails here.
bool decodesWhole(GpImage* picture) {
  using namespace zelvo::toolkit;
  GpBitmap* raw = nullptr;
  if (gp::GdipCreateBitmapFromScan0(16, 16, 0, PixelFormat32bppARGB, nullptr, &raw) != kOk) return false;
  ImagePtr target(raw);
  GpGraphics* rawGraphics = nullptr;
  if (gp::GdipGetImageGraphicsContext(raw, &rawGraphics) != kOk) return false;
  GraphicsPtr graphics(rawGraphics);
  return gp::GdipDrawImageRectI(graphics.get(), picture, 0, 0, 16, 16) == kOk;
}

}  // namespace

bool isUsableSkinPicture(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxSkinFileBytes) return false;
  // A huge picture is turned away by its header, before a decoder tries to
  // find memory for it.
  if (const std::optional<PictureSize> stated = statedPictureSize(bytes);
      stated && !skinSizeAcceptable(stated->width, stated->height))
    return false;
  toolkit::ImageObject picture;
  GpImage* image = picture.loadFromBytes(bytes);
  if (!image || !skinSizeAcceptable(picture.width(), picture.height())) return false;
  return decodesWhole(image);
}

std::optional<std::string> readSkinPicture(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path file = files::longPathForm(path);
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size == 0 || size > kMaxSkinFileBytes) return std::nullopt;
  std::optional<std::string> bytes = files::readAll(path);
  if (!bytes || !isUsableSkinPicture(*bytes)) return std::nullopt;
  return bytes;
}

std::string loadSkinFile(const std::filesystem::path& path) { return readSkinPicture(path).value_or(std::string{}); }

bool storeSkinFile(const std::filesystem::path& path, std::string_view bytes) { return files::replaceAll(path, bytes); }

}  // namespace zelvo::settings
