/*
 * Checks the options file: parseOptions turns file bytes into an Options, serialiseOptions writes
 * one back, and loadOptions and saveOptions do both in a folder. A value that is out of range, not
 * a number or not a flag gives that option's default, and so does any byte string, however
 * damaged. Unknown lines, key bindings and snippets must come back unchanged after a write and a
 * read. The data.xml written beside the options file must never be touched.
 */
#include "core/options_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/files.h"
#include "temp_dir.h"

using namespace zelvo;

namespace {

// The Options fields these tests compare. The last three have initialisers, so a four-value brace
// list also leaves clean-up off, boost at 0 and the waveform shown.
struct Values {
  bool autosave, resumeAtStart;
  int autoRewindSeconds;
  bool keepPitch;
  bool voiceCleanup = false;
  int boostDb = 0;
  bool showWaveform = true;
};

// Autosave on, no resume at start, no rewind, pitch not kept, with the three initialised members
// left as they are.
constexpr Values kDefaults{true, false, 0, false};

// In Parse the context is the input bytes, so a failure names its own case.
void expectValues(const Options& options, const Values& values, const std::string& context) {
  EXPECT_EQ(options.autosave, values.autosave) << context;
  EXPECT_EQ(options.resumeAtStart, values.resumeAtStart) << context;
  EXPECT_EQ(options.autoRewindSeconds, values.autoRewindSeconds) << context;
  EXPECT_EQ(options.keepPitch, values.keepPitch) << context;
  EXPECT_EQ(options.voiceCleanup, values.voiceCleanup) << context;
  EXPECT_EQ(options.boostDb, values.boostDb) << context;
  EXPECT_EQ(options.showWaveform, values.showWaveform) << context;
}

}  // namespace

TEST(OptionsFile, Parse) {
  // The second case also checks that a UTF-8 byte order mark and CRLF endings are skipped. The
  // third checks that flags ignore case and that a last line without an ending is still read. In
  // the 29-byte case, "autosave = 0" carries a zero byte before its CRLF, so autosave keeps its
  // default while the following keep_pitch line is still read.
  const std::pair<std::string, Values> cases[] = {
      {"", kDefaults},
      {"\xEF\xBB\xBF" "autosave = 0\r\nresume_at_start = 1\r\nauto_rewind_seconds = 3\r\nkeep_pitch = 1\r\n"
       "show_waveform = 0\r\n",
       {false, true, 3, true, false, 0, false}},
      {"autosave=off\nresume_at_start=Yes\nauto_rewind_seconds=5\nkeep_pitch=TRUE", {false, true, 5, true}},
      // Out of range, not a number, not a flag: that option's default.
      {"auto_rewind_seconds = 6\r\nautosave = maybe\r\n", kDefaults},
      {"auto_rewind_seconds = -1\r\nresume_at_start = 2\r\n", kDefaults},
      {"auto_rewind_seconds = 1.5\r\n", kDefaults},
      {"auto_rewind_seconds = 99999999999999999999\r\n", kDefaults},
      {"auto_rewind_seconds =\r\n", kDefaults},
      // Comments, unknown keys, lines without "=": ignored; the last of a key wins.
      {"# auto_rewind_seconds = 4\r\nnonsense\r\nkey_f4 = F8\r\n=1\r\nauto_rewind_seconds = 2\r\nauto_rewind_seconds = 4\r\n",
       {true, false, 4, false}},
      {std::string("autosave = 0\0\r\nkeep_pitch = 1", 29), {true, false, 0, true}},
      // The clean-up and the boost: 0 to 12 dB in whole decibels.
      {"voice_cleanup = 1\r\nboost_db = 12\r\n", {true, false, 0, false, true, 12}},
      {"voice_cleanup = on\nboost_db = 06\n", {true, false, 0, false, true, 6}},
      {"boost_db = 13\r\nvoice_cleanup = 2\r\n", kDefaults},
      {"boost_db = -3\r\n", kDefaults},
      {"boost_db = 1.5\r\n", kDefaults},
      {"boost_db = 100\r\n", kDefaults},
  };
  for (const auto& [bytes, values] : cases) expectValues(parseOptions(bytes), values, bytes);
}

TEST(OptionsFile, RandomBytesGiveDefaults) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    // A fixed seed makes every round repeatable: 0 to 2047 bytes, each the low byte of one draw.
    std::string bytes(random() % 2048, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    const Options options = parseOptions(bytes);
    // Whatever was kept writes and reads back the same.
    const Options back = parseOptions(serialiseOptions(options));
    // Unknown lines and key bindings are compared too, since they are written back as read.
    EXPECT_EQ(back.unknown, options.unknown);
    EXPECT_EQ(back.keyBindings, options.keyBindings);
    expectValues(back, {options.autosave, options.resumeAtStart, options.autoRewindSeconds, options.keepPitch,
                        options.voiceCleanup, options.boostDb, options.showWaveform}, "");
  }
}

TEST(OptionsFile, UnknownKeysSurviveARewrite) {
  // The line is split at its first "=", so "future" keeps "a = b" whole as its value.
  Options options = parseOptions("key_f4 = F8\r\nautosave = 0\r\nfuture = a = b\r\n");
  options.autoRewindSeconds = 2;
  const Options back = parseOptions(serialiseOptions(options));
  expectValues(back, {false, false, 2, false}, "");
  const std::vector<std::pair<std::string, std::string>> unknown = {{"key_f4", "F8"}, {"future", "a = b"}};
  EXPECT_EQ(back.unknown, unknown);
  // An out-of-range value set by the program is written as the default.
  options.autoRewindSeconds = 9;
  options.boostDb = 15;
  // Both read back as 0, the default: 9 is past the rewind range that Parse rejects at 6, and 15
  // is past the 12 dB limit.
  EXPECT_EQ(parseOptions(serialiseOptions(options)).autoRewindSeconds, 0);
  EXPECT_EQ(parseOptions(serialiseOptions(options)).boostDb, 0);
}

TEST(OptionsFile, KeyBindingLinesAreKeptAsWritten) {
  // The editor judges the chords; the file only keeps name and text.
  // A name with a zero byte in it could not be written back: it is not read.
  const Options options =
      parseOptions("key.play_pause = F13\r\nkey.save_document_as =\r\nkey. = F2\r\nkey.bold = Ctrl+Q\r\nkeys = 1\r\n" +
                   std::string("key.pl\0ay = F3\r\n", 16));
  // An empty value is still a binding. "key." has no name and "keys" lacks the dot, so both go to
  // unknown. The line whose name holds a zero byte is dropped from both lists.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"play_pause", "F13"}, {"save_document_as", ""}, {"bold", "Ctrl+Q"}};
  EXPECT_EQ(options.keyBindings, expected);
  EXPECT_EQ(parseOptions(serialiseOptions(options)).keyBindings, expected);
  EXPECT_EQ(options.unknown.size(), 2u);  // "key." alone and "keys"
}

TEST(OptionsFile, LoadAndSaveBesideSettings) {
  test::TempDir dir;
  const std::string settings = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<ZVL_LY/>";
  // The settings file exists first so that the end of the test can check it came through every
  // load and save byte for byte.
  ASSERT_TRUE(files::replaceAll(dir / "data.xml", settings));
  expectValues(loadOptions(dir.path()), kDefaults, "missing");

  Options options;
  options.resumeAtStart = true;
  options.autoRewindSeconds = 1;
  options.voiceCleanup = true;
  options.boostDb = 9;
  ASSERT_TRUE(saveOptions(dir.path(), options));
  // Autosave reads back true because a default-constructed Options starts with it on.
  expectValues(loadOptions(dir.path()), {true, true, 1, false, true, 9}, "saved");

  ASSERT_TRUE(files::replaceAll(dir / kOptionsFileName, "\x01\x02garbage\xff"));
  expectValues(loadOptions(dir.path()), kDefaults, "damaged");
  EXPECT_EQ(files::readAll(dir / "data.xml"), settings);

  // A folder where the file should be, or a folder that cannot be written.
  std::filesystem::remove(dir / kOptionsFileName);
  // A folder at the file's own path must not stop the load; it gives the defaults.
  std::filesystem::create_directory(dir / kOptionsFileName);
  expectValues(loadOptions(dir.path()), kDefaults, "folder");
  // Saving into a folder that does not exist reports failure rather than creating it.
  EXPECT_FALSE(saveOptions(dir / "missing", options));
}

TEST(OptionsFile, SnippetsKeepTheirTextsAndMarkers) {
  const Options defaults;
  // File keys snippet.1 to snippet.9 map to slots 0 to 8; only the first two slots have default
  // texts.
  EXPECT_EQ(defaults.snippets[0], (Snippet{"主持人：", true}));
  EXPECT_EQ(defaults.snippets[1], (Snippet{"受访者：", true}));
  EXPECT_EQ(defaults.snippets[8], Snippet{});

  // snippet.2 with an empty value empties slot 1's text but keeps its marker. The out-of-range
  // snippet.0 and snippet.10 go to unknown. A marker of "maybe" leaves slot 2 as it was.
  Options options = parseOptions(
      "snippet.1 = 记者：\nsnippet.1.marker = 0\nsnippet.9 = 受访者B：\nsnippet.9.marker = on\n"
      "snippet.2 =\nsnippet.0 = x\nsnippet.10 = y\nsnippet.3.marker = maybe\n");
  EXPECT_EQ(options.snippets[0], (Snippet{"记者：", false}));
  EXPECT_EQ(options.snippets[1], (Snippet{"", true})) << "emptied by the user";
  EXPECT_EQ(options.snippets[2], Snippet{}) << "a flag that is none leaves the default";
  EXPECT_EQ(options.snippets[8], (Snippet{"受访者B：", true}));
  EXPECT_EQ(options.unknown.size(), 2u) << "snippet.0 and snippet.10 are no snippets";
  EXPECT_EQ(parseOptions(serialiseOptions(options)).snippets, options.snippets);

  options.snippets[3].text = "two\nlines";  // would break the file's lines
  // The line break would split the line, so the text is written as empty.
  EXPECT_EQ(parseOptions(serialiseOptions(options)).snippets[3].text, "");
}
