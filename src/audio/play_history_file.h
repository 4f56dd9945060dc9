// The bytes of 播放历史.txt and back: one row of the history list per line,
// "number；what to play；kind", GBK, every line ended by CR LF.
//
// Reading is forgiving, so nothing in the file can stop the program or hide
// a readable row:
// - the number is the text up to the first "；", the kind the text after the
//   last one, and the address or path everything between, so a path that
//   holds "；" comes back whole (files that split such a path are read the
//   same way);
// - a line with fewer than three fields, or with nothing to play, is skipped;
//   a kind that is not 1 reads as 0 (a local file);
// - a last line without CR LF, bare LF line ends, a UTF-8 file (with or
//   without a byte-order mark) and bytes that are not GBK all load.
// Rows whose text GBK cannot hold are not written as '?': the whole file is
// then written as UTF-8 with a byte-order mark instead.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::history {

inline constexpr int kLocalFile = 0;
inline constexpr int kNetworkAddress = 1;

struct HistoryRow {
  std::string number;  // column 1, as it was given or read; UTF-8
  std::string text;    // column 2: a local path or an address; UTF-8
  int kind = kLocalFile;
};

std::vector<HistoryRow> parsePlayHistory(std::string_view fileBytes);
// The rows of the file; nothing when it cannot be read (missing, a folder,
// held by another program). Any thread.
std::optional<std::vector<HistoryRow>> readPlayHistory(const std::filesystem::path& file);
std::string serialisePlayHistory(const std::vector<HistoryRow>& rows);

// Column 1 of a row appended to a list of `rowCount` rows: its position.
// Numbers are not renumbered when rows are deleted, so after deleting row 2
// of three the next row is numbered 3 again.
std::string newRowNumber(std::size_t rowCount);

}  // namespace zelvo::history
