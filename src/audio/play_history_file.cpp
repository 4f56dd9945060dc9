#include "audio/play_history_file.h"

#include "platform/files.h"
#include "platform/text_codec.h"

namespace zelvo::history {
namespace {

constexpr std::string_view kSeparator = "；";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool hasNonAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

std::string decodeFile(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return std::string(bytes.substr(kUtf8Mark.size()));
  if (hasNonAscii(bytes) && text::isValidUtf8(bytes)) return std::string(bytes);
  return text::gbkToUtf8(bytes);
}

// The kind as the old program read it (a number, truncated), held to the
// two kinds there are.
int kindFrom(std::string_view field) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < field.size() && field[digits] >= '0' && field[digits] <= '9') ++digits;
  std::string_view whole = field.substr(0, digits);
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  return whole == "1" ? kNetworkAddress : kLocalFile;
}

bool parseLine(std::string_view line, HistoryRow& row) {
  const auto first = line.find(kSeparator);
  const auto last = line.rfind(kSeparator);
  if (first == std::string_view::npos || last == first) return false;
  const std::string_view text = line.substr(first + kSeparator.size(), last - first - kSeparator.size());
  if (text.empty()) return false;
  row.number = std::string(line.substr(0, first));
  row.text = std::string(text);
  row.kind = kindFrom(line.substr(last + kSeparator.size()));
  return true;
}

// A field never carries a line end into the file.
std::string oneLine(std::string_view field) {
  std::string out(field);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

std::vector<HistoryRow> parsePlayHistory(std::string_view fileBytes) {
  const std::string text = decodeFile(fileBytes);
  std::vector<HistoryRow> rows;
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    HistoryRow row;
    if (parseLine(line, row)) rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<std::vector<HistoryRow>> readPlayHistory(const std::filesystem::path& file) {
  const std::optional<std::string> bytes = files::readAll(file);
  if (!bytes) return std::nullopt;
  return parsePlayHistory(*bytes);
}

std::string serialisePlayHistory(const std::vector<HistoryRow>& rows) {
  std::string utf8;
  for (const HistoryRow& row : rows) {
    utf8 += oneLine(row.number);
    utf8 += kSeparator;
    utf8 += oneLine(row.text);
    utf8 += kSeparator;
    utf8 += std::to_string(row.kind);
    utf8 += "\r\n";
  }
  const std::string gbk = text::utf8ToGbk(utf8);
  // GBK only when it reads back as the same rows: GBK bytes can also start
  // like a UTF-8 mark ("锘") or be valid UTF-8, and would be read as such.
  if (decodeFile(gbk) == utf8) return gbk;
  return std::string(kUtf8Mark) + utf8;
}

std::string newRowNumber(std::size_t rowCount) { return std::to_string(rowCount + 1); }

}  // namespace zelvo::history
