// Time markers in the transcript's text, as lecture mode and a click on a
// marker read them: "【" + a clock time (mm:ss with minutes in full from 100
// on, or h:mm:ss) + "】", and the empty marker "【】" that the marker key
// gives before anything has played. Text in the brackets that is no time
// (【笑声】, 【note:x】) makes no marker: it is the transcript's own words.
// The text is one unit per UTF-16 unit, as the editor counts. Portable.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace zelvo::editor {

struct TimeMarker {
  std::size_t start = 0;  // of "【"
  std::size_t end = 0;    // past "】"
  std::optional<long long> seconds;  // none for the empty marker
};

// The marker that starts at `at`; none when no marker starts there.
std::optional<TimeMarker> timeMarkerAt(std::u16string_view text, std::size_t at);
// Every marker in document order.
std::vector<TimeMarker> timeMarkersIn(std::u16string_view text);

}  // namespace zelvo::editor
