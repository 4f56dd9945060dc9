// Subtitles written from a transcript and read by a real subtitle reader on
// this machine (FFmpeg), and an SRT made by FFmpeg opened as a draft and
// written again: every cue's start and text come back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/documents.h"
#include "editor_fixture.h"
#include "platform/files.h"
#include "temp_dir.h"
#include "unix_tools.h"

using namespace zelvo;
using namespace zelvo::editor;

namespace {

// One SRT block as parsed back: start and end in seconds and its text lines.
struct Cue {
  double start = 0, end = 0;
  std::vector<std::string> lines;
};

// SRT as FFmpeg writes it and we do: blocks of a number, a time line and
// the text, between empty lines.
std::vector<Cue> parseSrt(std::string text) {
  // Drops the UTF-8 BOM that our SRT writer puts first; FFmpeg's SRT may lack it.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::vector<Cue> cues;
  std::istringstream in(text);
  std::string line;
  std::optional<Cue> cue;
  // Reads "h:m:s,ms" into seconds, and a field sscanf cannot read stays 0; for example,
  // "01:40:05,000" becomes 3600 + 2400 + 5 = 6005.
  const auto clock = [](const std::string& t) {
    int h = 0, m = 0, s = 0, ms = 0;
    std::sscanf(t.c_str(), "%d:%d:%d,%d", &h, &m, &s, &ms);
    return h * 3600.0 + m * 60.0 + s + ms / 1000.0;
  };
  // An empty line closes the open cue. A time line opens one only when none is open, so " --> "
  // inside cue text stays text. Other lines join the open cue, and the block number, read while no
  // cue is open, is dropped.
  while (std::getline(in, line)) {
    // getline splits at '\n' only, so CRLF files leave a '\r' to strip.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t arrow = line.find(" --> ");
    if (line.empty()) {
      if (cue) cues.push_back(*cue);
      cue.reset();
    } else if (arrow != std::string::npos && !cue) {
      cue = Cue{clock(line.substr(0, arrow)), clock(line.substr(arrow + 5)), {}};
    } else if (cue) {
      cue->lines.push_back(line);
    }
  }
  // The last block may have no empty line after it.
  if (cue) cues.push_back(*cue);
  return cues;
}

// Wires a Documents to fake UI: every message box answers No, notices are collected, and the save
// and open dialogs return saveChoice and openChoice. The recording length comes from `recording`,
// so a test sets these fields before it calls Documents.
class Subtitles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both FFmpeg programs must be installed on the Linux side; the check only looks for the
    // files.
    ASSERT_TRUE(test::unixProgramExists("ffmpeg") && test::unixProgramExists("ffprobe")) << "FFmpeg is missing";
    DocumentUi ui;
    ui.messageBox = [](const std::string&, const std::string&, int, int) { return kResultNo; };
    ui.notice = [this](const std::string& text) { notices.push_back(text); };
    ui.chooseSavePath = [this]() -> std::optional<DocumentChoice> { return saveChoice; };
    ui.chooseOpenPath = [this]() -> std::optional<DocumentChoice> { return openChoice; };
    ui.recordingSeconds = [this] { return recording; };
    // documents is optional so that it can be built here, after the UI callbacks that capture
    // `this` are set.
    documents.emplace(fixture.state(), fixture.text(), std::move(ui));
  }

  // Every command writes its output to the same unix.log; the shell's '>' truncates it, so log()
  // shows only the last command.
  std::optional<int> run(const std::string& command) {
    return test::runUnixCommand(command, dir / "unix.log", std::chrono::seconds(60));
  }
  std::string log() const { return files::readAll(dir / "unix.log").value_or(""); }
  // The Linux path of a file in the temp folder, quoted as one shell word.
  std::string unix(const std::string& name) const { return test::shellWord(test::unixPath(dir / name)); }

  // The cue times FFmpeg reads from a subtitle file: start and end of each.
  std::vector<std::pair<double, double>> timesAsFFmpegReadsThem(const std::string& name) {
    // ffprobe prints one "pts_time,duration_time" line per subtitle packet. Lines that do not give
    // two numbers are skipped, and the end is start + duration.
    EXPECT_EQ(run("ffprobe -v error -show_entries packet=pts_time,duration_time -of csv=p=0 " + unix(name)), 0) << log();
    std::vector<std::pair<double, double>> times;
    std::istringstream in(log());
    std::string line;
    while (std::getline(in, line)) {
      double start = 0, duration = 0;
      if (std::sscanf(line.c_str(), "%lf,%lf", &start, &duration) == 2) times.emplace_back(start, start + duration);
    }
    return times;
  }
  // The cues FFmpeg reads, written out by it again as SRT.
  std::vector<Cue> cuesAsFFmpegReadsThem(const std::string& name) {
    // FFmpeg rewrites the file as SRT, and parseSrt reads that, so the text checked is what FFmpeg
    // took from our file.
    EXPECT_EQ(run("ffmpeg -y -v error -i " + unix(name) + " -c:s srt -f srt " + unix(name + ".ffmpeg.srt")), 0) << log();
    return parseSrt(files::readAll(dir / (name + ".ffmpeg.srt")).value_or(""));
  }

  test::TempDir dir;
  test::EditorFixture fixture;
  std::optional<Documents> documents;
  std::vector<std::string> notices;
  std::optional<DocumentChoice> saveChoice, openChoice;
  std::optional<double> recording;
};

}  // namespace

// Five markers at 7, 15, 65, 754 (12:34) and 6005 (100:05) seconds, with a recording of 6010.5 s
// that ends the last cue.
TEST_F(Subtitles, FiveMarkersBecomeFiveCuesThatFFmpegReadsAtTheirTimes) {
  fixture.setText(
      "访谈记录\r\n【00:07】主持人：各位好，欢迎收听。\r\n【00:15】受访者：谢谢 & 你好 <欢迎>\r\n第二行\r\n"
      "【01:05】主持人：我们开始吧。\r\n【12:34】受访者：好的。\r\n【100:05】主持人：今天就到这里。");
  fixture.state().documentModified = true;
  recording = 6010.5;
  const double starts[] = {7, 15, 65, 754, 6005};
  const double ends[] = {15, 65, 754, 6005, 6010.5};
  // The same path without an extension is chosen both times; the chosen type decides the file, as
  // the notice shows with out.srt and out.vtt.
  for (const auto& [type, name] : {std::pair{ChosenType::Srt, "out.srt"}, std::pair{ChosenType::WebVtt, "out.vtt"}}) {
    SCOPED_TRACE(name);
    saveChoice = DocumentChoice{files::toUtf8(dir / "out"), type};
    // Exporting subtitles returns false and leaves documentModified set, so the transcript still
    // counts as unsaved.
    EXPECT_FALSE(documents->saveDocumentAs()) << "an export is no save of the transcript";
    EXPECT_TRUE(fixture.state().documentModified);
    EXPECT_EQ(notices.back(), "已导出字幕（5 条）: " + files::toUtf8(dir / name));

    const std::vector<std::pair<double, double>> times = timesAsFFmpegReadsThem(name);
    ASSERT_EQ(times.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_NEAR(times[i].first, starts[i], 0.001) << i;
      EXPECT_NEAR(times[i].second, ends[i], 0.001) << i;
    }
    const std::vector<Cue> cues = cuesAsFFmpegReadsThem(name);
    ASSERT_EQ(cues.size(), 5u);
    EXPECT_EQ(cues[0].lines, std::vector<std::string>{"主持人：各位好，欢迎收听。"});
    EXPECT_EQ(cues[1].lines, (std::vector<std::string>{"受访者：谢谢 & 你好 <欢迎>", "第二行"}));
    EXPECT_EQ(cues[4].lines, std::vector<std::string>{"主持人：今天就到这里。"});
  }
  // There is no sixth SRT block, and the last cue ends at the recording length, 01:40:10,500.
  EXPECT_TRUE(files::readAll(dir / "out.srt").value_or("").find("6\r\n") == std::string::npos);
  EXPECT_NE(files::readAll(dir / "out.srt").value_or("").find("01:40:05,000 --> 01:40:10,500"), std::string::npos);
}

// The VTT goes through FFmpeg to SRT and is opened as a draft. There 02:03.900 becomes the marker
// 【02:03】, and the draft is saved as SRT again. Markers hold whole seconds, so starts are compared
// after floor: 1.25 and 1.0 both give 1.
TEST_F(Subtitles, AnSrtMadeByFFmpegOpensAsADraftAndComesBackWithEveryStartAndText) {
  // FFmpeg makes the SRT from WebVTT.
  ASSERT_TRUE(files::replaceAll(dir / "source.vtt",
                                "WEBVTT\n\n00:00:01.250 --> 00:00:04.000\n主持人：欢迎收听本期节目。\n\n"
                                "00:00:04.500 --> 00:00:09.750\n受访者：谢谢。\n第二行 second line\n\n"
                                "02:03.900 --> 02:06.000\nMixed 中英文 text, 3.5万元\n\n"
                                "01:40:05.000 --> 01:40:08.000\n一百分钟之后\n"));
  // Without -f, FFmpeg takes the output format from the .srt extension.
  ASSERT_EQ(run("ffmpeg -y -v error -i " + unix("source.vtt") + " -c:s srt " + unix("ffmpeg.srt")), 0) << log();
  const std::vector<Cue> made = parseSrt(files::readAll(dir / "ffmpeg.srt").value_or(""));
  ASSERT_EQ(made.size(), 4u);

  openChoice = DocumentChoice{files::toUtf8(dir / "ffmpeg.srt")};
  documents->openDocument();
  ASSERT_NE(fixture.text().text().find("【02:03】Mixed 中英文 text, 3.5万元"), std::string::npos) << fixture.text().text();
  saveChoice = DocumentChoice{files::toUtf8(dir / "again.srt"), ChosenType::Srt};
  documents->saveDocumentAs();
  const std::vector<Cue> again = parseSrt(files::readAll(dir / "again.srt").value_or(""));
  ASSERT_EQ(again.size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(std::floor(again[i].start), std::floor(made[i].start)) << i;
    EXPECT_EQ(again[i].lines, made[i].lines) << i;
  }
}
