/*
 * Exercises the file helpers on real files in a fresh temporary folder per test. The tests cover
 * missing paths and folders, whole-file replacement that leaves no temporary file behind, UTF-8
 * path conversion and paths beyond 260 characters. Outside Windows, they also cover a write cut
 * short by the file-size limit. Because each folder starts empty, counting its entries shows what
 * replaceAll left behind.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include "temp_dir.h"

using namespace zelvo;

TEST(Files, ReadAllMissingAndDirectory) {
  test::TempDir dir;
  EXPECT_FALSE(files::readAll(dir / "none.txt"));
  // A folder does not read as a file either.
  EXPECT_FALSE(files::readAll(dir.path()));
}

TEST(Files, ReplaceAllWritesAndReplaces) {
  test::TempDir dir;
  const auto path = dir / "a.bin";
  // The length 7 keeps the embedded NUL, so the round trip shows the content is written byte for
  // byte.
  ASSERT_TRUE(files::replaceAll(path, std::string("one\0two", 7)));
  EXPECT_EQ(files::readAll(path), std::string("one\0two", 7));
  ASSERT_TRUE(files::replaceAll(path, "x"));
  EXPECT_EQ(files::readAll(path), "x");
  // No temporary file is left behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  // Exactly one entry after two replacements: no temporary file from either write remains.
  EXPECT_EQ(entries, 1);
}

TEST(Files, ReplaceAllInMissingFolderFails) {
  test::TempDir dir;
  EXPECT_FALSE(files::replaceAll(dir / "missing" / "a.bin", "x"));
}

TEST(Files, Utf8PathsKeepCharactersOutsideTheCodePage) {
  test::TempDir dir;
  // fromUtf8 and toUtf8 must round-trip characters that no single code page holds.
  const auto path = dir.path() / files::fromUtf8("한국어-录音.txt");
  ASSERT_TRUE(files::replaceAll(path, "ok"));
  EXPECT_EQ(files::readAll(path), "ok");
  EXPECT_NE(files::toUtf8(path).find("한국어-录音.txt"), std::string::npos);
}

TEST(Files, PathsLongerThanTheOldLimit) {
  test::TempDir dir;
  const auto path = dir.path() / (std::string(240, 'n') + ".txt");
  // 240 characters plus the temporary folder's path make the full path longer than 260 characters.
  ASSERT_GT(path.native().size(), 260u);
  ASSERT_TRUE(files::replaceAll(path, "long"));
  EXPECT_EQ(files::readAll(path), "long");
  ASSERT_TRUE(files::replaceAll(path, "longer"));
  EXPECT_EQ(files::readAll(path), "longer");
}

#ifndef _WIN32
// A disk that fills up half-way through a save, simulated with the file-size
// limit: the previous save must come through untouched.
TEST(Files, WriteThatRunsOutOfSpaceKeepsThePreviousFile) {
  test::TempDir dir;
  const auto path = dir / "transcript.rtf";
  ASSERT_TRUE(files::replaceAll(path, "the previous save"));
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ is ignored so that passing the limit makes the write fail with an error instead of
  // ending the process.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = files::replaceAll(path, std::string(1 << 20, 'x'));
  // The limit and handler are restored before the expectations, so the checks and later tests run
  // with normal limits.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(files::readAll(path), "the previous save");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1) << "the unfinished temporary file is removed";
}
#endif
