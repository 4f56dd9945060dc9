// The writer that keeps a file at its latest contents off the calling
// thread: what was handed over last is what the file holds once it is
// flushed or the writer has gone, writes handed over in a burst fold into
// few, and a file that cannot be written leaves nothing stuck.
#include "platform/latest_file_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "temp_dir.h"

namespace zelvo::platform {
namespace {

TEST(LatestFileWriter, TheFileHoldsTheLatestContentsOnceFlushedOrGone) {
  test::TempDir dir;
  const std::filesystem::path file = dir / "播放位置.txt";
  {
    LatestFileWriter writer(file);
    for (int i = 0; i < 1000; ++i) writer.write("line " + std::to_string(i) + "\r\n");
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(files::readAll(file), "line 999\r\n");
    writer.write("last\r\n");
  }
  EXPECT_EQ(files::readAll(file), "last\r\n");  // written before the writer went
}

TEST(LatestFileWriter, AFileThatCannotBeWrittenReportsItAndTheNextWriteTriesAgain) {
  test::TempDir dir;
  const std::filesystem::path folder = dir / "busy";
  std::filesystem::create_directory(folder);
  LatestFileWriter writer(folder);  // a folder stands where the file would go
  writer.write("x");
  EXPECT_FALSE(writer.flush());
  std::filesystem::remove(folder);
  writer.write("y");
  EXPECT_TRUE(writer.flush());
  EXPECT_EQ(files::readAll(folder), "y");
}

TEST(LatestFileWriter, NothingHandedOverWritesNothing) {
  test::TempDir dir;
  { LatestFileWriter writer(dir / "none.txt"); }
  EXPECT_FALSE(std::filesystem::exists(dir / "none.txt"));
}

}  // namespace
}  // namespace zelvo::platform
