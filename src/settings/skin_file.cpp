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

// The picture of `bytes` when it is a usable skin.
std::optional<toolkit::DecodedPicture> decodeUsableSkin(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxSkinFileBytes) return std::nullopt;
  // A huge picture is turned away by its header, before a decoder tries to
  // find memory for it.
  if (const std::optional<PictureSize> stated = statedPictureSize(bytes);
      stated && !skinSizeAcceptable(stated->width, stated->height))
    return std::nullopt;
  toolkit::DecodedPicture picture = toolkit::decodePicture(bytes);
  if (!picture.image) return std::nullopt;
  UINT width = 0, height = 0;
  toolkit::gp::GdipGetImageWidth(picture.image.get(), &width);
  toolkit::gp::GdipGetImageHeight(picture.image.get(), &height);
  if (!skinSizeAcceptable(static_cast<int>(width), static_cast<int>(height)) || !decodesWhole(picture.image.get()))
    return std::nullopt;
  return picture;
}

std::optional<std::string> readSkinFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path file = files::longPathForm(path);
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size == 0 || size > kMaxSkinFileBytes) return std::nullopt;
  return files::readAll(path);
}

}  // namespace

bool isUsableSkinPicture(std::string_view bytes) { return decodeUsableSkin(bytes).has_value(); }

std::optional<std::string> readSkinPicture(const std::filesystem::path& path) {
  StartupSkin skin = loadSkinFileDecoded(path);
  if (skin.bytes.empty()) return std::nullopt;
  return std::move(skin.bytes);
}

StartupSkin loadSkinFileDecoded(const std::filesystem::path& path) {
  StartupSkin skin;
  std::optional<std::string> bytes = readSkinFile(path);
  if (!bytes) return skin;
  std::optional<toolkit::DecodedPicture> picture = decodeUsableSkin(*bytes);
  if (!picture) return skin;
  skin.bytes = std::move(*bytes);
  skin.picture = std::move(*picture);
  return skin;
}

bool storeSkinFile(const std::filesystem::path& path, std::string_view bytes) { return files::replaceAll(path, bytes); }

}  // namespace zelvo::settings
