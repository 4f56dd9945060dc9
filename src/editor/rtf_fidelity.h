// The rich-edit control's RTF writer puts each character of a run into the
// code page of the run's font. A character the page lacks is written as a
// Unicode escape, but one the page has a look-alike for is written as that
// look-alike: in a run of a Latin font "：" is written as ":", "，" as ",",
// "①" as "1". The file then no longer holds what the transcript showed, and
// a word processor (or the control itself) reads the look-alikes back.
//
// withTrueCharacters reads the RTF the control wrote for a range along the
// control's own plain text of the same range (one unit per UTF-16 unit, a
// paragraph end as one CR) and writes each character that would read back
// as something else as a Unicode escape; the rest of the RTF is copied as it
// was. RTF that does not line up with the text (a form this does not know)
// comes back unchanged: never worse than what the control wrote. Portable.
#pragma once

#include <string>
#include <string_view>

namespace zelvo::editor {

std::string withTrueCharacters(std::string_view rtf, std::u16string_view text);

}  // namespace zelvo::editor
