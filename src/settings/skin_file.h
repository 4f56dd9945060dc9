// skin.jpg beside the program: the bytes of the picture the user chose,
// whatever its format; empty means the solid colour. Only a picture that
// decodes (and is small enough to draw) ever gets there or is shown.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/core/image_object.h"

namespace zelvo::settings {

inline constexpr char kSkinFileName[] = "skin.jpg";

// Whether GDI+ decodes `bytes` as a whole picture of an acceptable size.
bool isUsableSkinPicture(std::string_view bytes);
// The bytes of the file when they are a usable skin picture (a regular
// file of at most 20 MB); nothing otherwise.
std::optional<std::string> readSkinPicture(const std::filesystem::path& path);
// The skin to start with: the file's bytes when usable, else empty (the
// solid colour), with the picture the check decoded. The file itself is
// left as it is.
struct StartupSkin {
  std::string bytes;
  toolkit::DecodedPicture picture;
};
StartupSkin loadSkinFileDecoded(const std::filesystem::path& path);
// Replaces the file at once (written beside it, then renamed over it).
bool storeSkinFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zelvo::settings
