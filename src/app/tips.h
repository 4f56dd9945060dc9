#pragma once

#include <array>
#include <string>

namespace zelvo {

inline constexpr int kTipCount = 17;
using Tips = std::array<std::string, kTipCount>;

// The texts the message line shows in turn, tip 1 first.
Tips defaultTips();

// The tip after tip `tipIndex` (1-based): 2 after 1, ..., 1 after 17. Any
// other number starts again within 1..17.
int nextTipIndex(int tipIndex);

}  // namespace zelvo
