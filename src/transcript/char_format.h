// CharFormat: the record by which the transcript's character formatting is
// read and written: face, size and offset in points, effects, colour.
#pragma once

#include <cstdint>
#include <string>

namespace zelvo::transcript {

inline constexpr std::uint32_t kAutomaticColour = 0xFF000000;

enum Effect : int { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8, kProtected = 16 };
inline constexpr int kEffectMask = 0x1F;

struct CharFormat {
  std::string faceName;  // UTF-8
  int size = 0;          // points
  int offset = 0;        // points, superscript > 0 > subscript
  int effects = 0;       // sum of Effect flags
  std::uint32_t colour = kAutomaticColour;  // 0x00BBGGRR, or kAutomaticColour

  bool operator==(const CharFormat&) const = default;
};

}  // namespace zelvo::transcript
