// Options beyond the basic settings, kept in a file of their own beside
// data.xml so that data.xml keeps its fixed shape. The file is plain text,
// UTF-8, one "key = value" per line; lines starting with "#" are comments.
// Reading never fails: a missing, empty or damaged file, an unknown key or a
// value out of range gives the default for that option. Keys this version
// does not know are kept and written back, so a newer version's options
// survive a run of an older one.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/snippet.h"

namespace zelvo {

using editor::Snippet;

struct Options {
  static constexpr int kMaxAutoRewindSeconds = 5;
  static constexpr std::size_t kSnippetCount = editor::kSnippetCount;
  static constexpr int kMaxBoostDb = 12;

  bool autosave = true;        // autosave and recovery of the transcript
  bool resumeAtStart = false;  // show the last recording ready to resume at start-up
  int autoRewindSeconds = 0;   // 0..5: jump back this far when playback resumes
  bool keepPitch = false;      // speed changes keep the pitch
  bool voiceCleanup = false;   // playback through the voice clean-up (noise down, quiet speech up)
  int boostDb = 0;             // 0..12: playback louder by this much, through a limiter
  bool showWaveform = true;    // the waveform strip between the player and the editor
  // The user's own keys: "key.<binding name> = <chord>" lines, name and
  // chord text as written (the editor's key bindings read them).
  std::vector<std::pair<std::string, std::string>> keyBindings;
  // "snippet.<1..9> = <text>" and "snippet.<1..9>.marker = 0/1"; an
  // empty text leaves its key doing nothing.
  std::array<Snippet, kSnippetCount> snippets = defaultSnippets();

  static std::array<Snippet, kSnippetCount> defaultSnippets() {
    return {Snippet{"主持人：", true}, Snippet{"受访者：", true}};
  }

  // Lines of keys this version does not know, in file order.
  std::vector<std::pair<std::string, std::string>> unknown;
};

inline constexpr const char* kOptionsFileName = "options.ini";

Options parseOptions(std::string_view bytes);
std::string serialiseOptions(const Options& options);

// The options in `directory` (the executable's folder); defaults when the
// file is missing or unreadable.
Options loadOptions(const std::filesystem::path& directory);
// Written atomically: a failed write leaves the previous file as it was.
[[nodiscard]] bool saveOptions(const std::filesystem::path& directory, const Options& options);

}  // namespace zelvo
