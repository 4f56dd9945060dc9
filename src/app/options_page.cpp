#include "app/options_page.h"

#include <string>

namespace zelvo {
namespace {

enum Row : int { kAutosaveRow, kResumeRow, kRewindRow, kKeepPitchRow, kWaveformRow, kRowCount };

std::vector<std::string> rewindChoices() {
  std::vector<std::string> choices;
  for (int s = 0; s <= Options::kMaxAutoRewindSeconds; ++s) choices.push_back(std::to_string(s) + " 秒");
  return choices;
}

}  // namespace

std::vector<settings::OptionRow> optionRows(const Options& options) {
  std::vector<settings::OptionRow> rows(kRowCount);
  rows[kAutosaveRow] = {"自动保存文档（异常退出后可恢复）", {}, options.autosave ? 1 : 0};
  rows[kResumeRow] = {"启动时打开上次的录音并回到上次的位置", {}, options.resumeAtStart ? 1 : 0};
  rows[kRewindRow] = {"继续播放时自动回退：", rewindChoices(), options.autoRewindSeconds};
  rows[kKeepPitchRow] = {"变速播放时保持音调", {}, options.keepPitch ? 1 : 0};
  rows[kWaveformRow] = {"在播放器下方显示波形", {}, options.showWaveform ? 1 : 0};
  return rows;
}

void applyOptionRows(Options& options, const std::vector<int>& values) {
  auto value = [&](int row) { return row < static_cast<int>(values.size()) ? values[row] : -1; };
  auto flag = [&](int row, bool& target) {
    if (value(row) == 0 || value(row) == 1) target = value(row) == 1;
  };
  flag(kAutosaveRow, options.autosave);
  flag(kResumeRow, options.resumeAtStart);
  if (value(kRewindRow) >= 0 && value(kRewindRow) <= Options::kMaxAutoRewindSeconds)
    options.autoRewindSeconds = value(kRewindRow);
  flag(kKeepPitchRow, options.keepPitch);
  flag(kWaveformRow, options.showWaveform);
}

std::vector<std::pair<std::string, std::string>> keyBindingLines(
    const std::vector<std::pair<std::string, std::string>>& previous, const editor::KeyBindings& bindings) {
  std::vector<std::pair<std::string, std::string>> lines;
  for (const auto& line : previous)
    if (!editor::KeyBindings::slotNamed(line.first)) lines.push_back(line);
  for (auto& change : bindings.changes()) lines.push_back(std::move(change));
  return lines;
}

}  // namespace zelvo
