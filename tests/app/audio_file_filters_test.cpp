/*
 * Checks audioFileFilters, which builds the open dialog's filter list from a table of file types.
 * With no argument it uses the library's table and must give the list once written by hand; given
 * a table, it builds from that table. In each case shown, all files come first, then recordings,
 * then videos; each kind is named with its patterns and left out when it has no rows.
 */
#include "app/audio_file_filters.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zelvo;

namespace {

// The list the dialog offered when it was written out by hand.
const std::vector<AudioFileFilter> kHandWritten = {
    {L"所有文件(*.*)", L"*.*"},
    {L"录音文件(*.mp3;*.wav;*.wma;*.m4a;*.amr;*.awb;*.opus;*.ogg;*.aac;*.flac;*.ape;*.wv;*.tta;*.mpc;"
     L"*.ac3;*.mp2;*.aif;*.aiff;*.mka)",
     L"*.mp3;*.wav;*.wma;*.m4a;*.amr;*.awb;*.opus;*.ogg;*.aac;*.flac;*.ape;*.wv;*.tta;*.mpc;*.ac3;*.mp2;*.aif;"
     L"*.aiff;*.mka"},
    {L"视频文件(*.mp4;*.m4v;*.mov;*.3gp;*.mkv;*.webm;*.avi;*.wmv;*.flv)",
     L"*.mp4;*.m4v;*.mov;*.3gp;*.mkv;*.webm;*.avi;*.wmv;*.flv"}};

// zelvo_file_types returns the first row and writes the row count through its argument, so the
// vector takes the rows [types, types + count).
std::vector<zelvo_file_type> libraryTable() {
  std::size_t count = 0;
  const zelvo_file_type* types = zelvo_file_types(&count);
  return {types, types + count};
}

}  // namespace

TEST(AudioFileFilters, TheLibrarysTableGivesTheListAsItWas) { EXPECT_EQ(audioFileFilters(), kHandWritten); }

// A row the table gains is offered under its kind, after the kind's others;
// a kind with no rows is left out.
TEST(AudioFileFilters, EachRowIsAnExtensionOfItsKind) {
  const struct {
    const char* name;
    std::vector<zelvo_file_type> types;
    std::vector<AudioFileFilter> expected;
  } cases[] = {
      {"a recording added",
       [] {
         // The expected recording entry drops its name's closing bracket and appends ";*.caf)", so
         // caf follows the kind's earlier patterns in both name and pattern.
         auto types = libraryTable();
         types.push_back({"caf", ZELVO_RECORDING});
         return types;
       }(),
       {kHandWritten[0],
        {kHandWritten[1].name.substr(0, kHandWritten[1].name.size() - 1) + L";*.caf)",
         kHandWritten[1].pattern + L";*.caf"},
        kHandWritten[2]}},
      {"a video first", {{"ts", ZELVO_VIDEO}, {"mp3", ZELVO_RECORDING}, {"mpg", ZELVO_VIDEO}},
       {kHandWritten[0], {L"录音文件(*.mp3)", L"*.mp3"}, {L"视频文件(*.ts;*.mpg)", L"*.ts;*.mpg"}}},
      {"no videos", {{"wav", ZELVO_RECORDING}}, {kHandWritten[0], {L"录音文件(*.wav)", L"*.wav"}}},
      {"nothing", {}, {kHandWritten[0]}},
  };
  for (const auto& c : cases) EXPECT_EQ(audioFileFilters(c.types), c.expected) << c.name;
}
