// 播放历史.txt: any bytes as the file (GBK, UTF-8 with or without a mark);
// the rows read are written and read again.
#include <algorithm>

#include "audio/play_history_file.h"
#include "fuzz_input.h"

using namespace zelvo::history;

namespace {

// A field never carries a line end into the file: the writer makes it a space.
HistoryRow oneLine(HistoryRow row) {
  for (std::string* field : {&row.number, &row.text})
    std::replace_if(field->begin(), field->end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return row;
}

bool sameRows(const std::vector<HistoryRow>& a, const std::vector<HistoryRow>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const HistoryRow& x, const HistoryRow& y) {
    return x.number == y.number && x.text == y.text && x.kind == y.kind;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<HistoryRow> rows = parsePlayHistory(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const HistoryRow& row : rows)
    FUZZ_PROMISE(!row.text.empty() && (row.kind == kLocalFile || row.kind == kNetworkAddress));
  std::transform(rows.begin(), rows.end(), rows.begin(), oneLine);
  FUZZ_PROMISE(sameRows(parsePlayHistory(serialisePlayHistory(rows)), rows));
  return 0;
}
