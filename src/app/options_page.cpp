/*
 * Converts between Options and the settings page's rows, and back again. optionRows builds one
 * OptionRow per Row index, holding a label, a choice list (empty for on/off rows) and the current
 * value. applyOptionRows reads the page's values by those same indices. It changes only the
 * options whose value is in range. keyBindingLines builds the key lines to store from the earlier
 * lines and the saved bindings.
 */
#include "app/options_page.h"

#include <algorithm>
#include <string>

namespace zelvo {
namespace {

// These values index both the rows vector and the values vector, and kRowCount sizes it, so
// optionRows and applyOptionRows must keep to this order.
enum Row : int { kAutosaveRow, kResumeRow, kRewindRow, kKeepPitchRow, kCleanupRow, kBoostRow, kRowCount };

// The boost in steps of 3 dB; a value between steps shows as the step below.
constexpr int kBoostStepDb = 3;

std::vector<std::string> rewindChoices() {
  std::vector<std::string> choices;
  // A choice's index equals its seconds, so the page's value can be stored as is, from 0 to
  // kMaxAutoRewindSeconds inclusive.
  for (int s = 0; s <= Options::kMaxAutoRewindSeconds; ++s) choices.push_back(std::to_string(s) + " 秒");
  return choices;
}

std::vector<std::string> boostChoices() {
  std::vector<std::string> choices{"不提升"};
  // Index 0 means no boost, and index i means i × 3 dB, so index 2 shows "+6 dB".
  for (int db = kBoostStepDb; db <= Options::kMaxBoostDb; db += kBoostStepDb) choices.push_back("+" + std::to_string(db) + " dB");
  return choices;
}

}  // namespace

std::vector<settings::OptionRow> optionRows(const Options& options) {
  std::vector<settings::OptionRow> rows(kRowCount);
  rows[kAutosaveRow] = {"自动保存文档（异常退出后可恢复）", {}, options.autosave ? 1 : 0};
  rows[kResumeRow] = {"启动时打开上次的录音并回到上次的位置", {}, options.resumeAtStart ? 1 : 0};
  rows[kRewindRow] = {"继续播放时自动回退：", rewindChoices(), options.autoRewindSeconds};
  rows[kKeepPitchRow] = {"变速播放时保持音调", {}, options.keepPitch ? 1 : 0};
  rows[kCleanupRow] = {"人声清晰化：压低持续的噪声，提升轻声（也可用快捷键开关）", {}, options.voiceCleanup ? 1 : 0};
  // A stored 7 dB is clamped and then divided by 3 as an integer, giving index 2, which shows as
  // +6 dB.
  rows[kBoostRow] = {"音量提升（带限幅，不会爆音）：", boostChoices(),
                     std::clamp(options.boostDb, 0, Options::kMaxBoostDb) / kBoostStepDb};
  return rows;
}

void applyOptionRows(Options& options, const std::vector<int>& values) {
  // A row the values do not reach reads as -1, which every check below rejects.
  auto value = [&](int row) { return row < static_cast<int>(values.size()) ? values[row] : -1; };
  auto flag = [&](int row, bool& target) {
    // Only 0 or 1 changes a flag, so any other value leaves it as it was.
    if (value(row) == 0 || value(row) == 1) target = value(row) == 1;
  };
  flag(kAutosaveRow, options.autosave);
  flag(kResumeRow, options.resumeAtStart);
  if (value(kRewindRow) >= 0 && value(kRewindRow) <= Options::kMaxAutoRewindSeconds)
    options.autoRewindSeconds = value(kRewindRow);
  flag(kKeepPitchRow, options.keepPitch);
  flag(kCleanupRow, options.voiceCleanup);
  // The index is turned back into dB, so index 2 stores 6. An index whose dB would pass the
  // maximum is ignored.
  if (value(kBoostRow) >= 0 && value(kBoostRow) * kBoostStepDb <= Options::kMaxBoostDb)
    options.boostDb = value(kBoostRow) * kBoostStepDb;
}

std::vector<std::pair<std::string, std::string>> keyBindingLines(
    const std::vector<std::pair<std::string, std::string>>& previous, const editor::KeyBindings& bindings) {
  std::vector<std::pair<std::string, std::string>> lines;
  // Lines whose names slotNamed does not know are kept as they stand. Lines with known names are
  // dropped, and the bindings' changes take their place.
  for (const auto& line : previous)
    if (!editor::KeyBindings::slotNamed(line.first)) lines.push_back(line);
  for (auto& change : bindings.changes()) lines.push_back(std::move(change));
  return lines;
}

}  // namespace zelvo
