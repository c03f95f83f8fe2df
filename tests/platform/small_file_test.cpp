// Bounded reads never block or swallow a huge file; atomic replacements keep the old file whole
// when they fail and leave no temporary file behind.
#include "platform/small_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "tests/support/scratch_directory.hpp"

namespace celestra::platform {
namespace {

class SmallFile : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_.Path(name); }
  void Write(const char* name, const std::string& text) const { dir_.Write(name, text); }
  celestra::testing::ScratchDirectory dir_{"celestra-small"};
};

TEST_F(SmallFile, ReadsOnlyRegularFilesWithinTheLimit) {
  Write("small", "1,2,3\r\n");
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(Path("dir").c_str(), 0700), 0);
  struct Case {
    std::string path;
    std::size_t limit;
    int result;
  } cases[] = {
      {Path("small"), 64, 0},     {Path("small"), 7, 0},     {Path("small"), 6, EFBIG},
      {Path("fifo"), 64, EINVAL},  // no writer: a blocking open would never return
      {Path("dir"), 64, EINVAL},  {"/dev/zero", 64, EINVAL}, {Path("absent"), 64, ENOENT},
  };
  for (const auto& c : cases) {
    std::string text = "stale";
    EXPECT_EQ(ReadSmallFile(c.path, c.limit, text), c.result) << c.path << " " << c.limit;
    EXPECT_EQ(text, c.result == 0 ? "1,2,3\r\n" : "") << c.path;
  }
}

TEST_F(SmallFile, ReplacementKeepsPermissionsAndFailsWhole) {
  Write("custom", "old");
  ASSERT_EQ(chmod(Path("custom").c_str(), 0640), 0);
  ASSERT_EQ(ReplaceFileAtomically(Path("custom"), "new\r\n"), 0);
  std::string text;
  ASSERT_EQ(ReadSmallFile(Path("custom"), 64, text), 0);
  EXPECT_EQ(text, "new\r\n");
  struct stat info {};
  ASSERT_EQ(stat(Path("custom").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  ASSERT_EQ(mkdir(Path("taken").c_str(), 0700), 0);
  EXPECT_NE(ReplaceFileAtomically(Path("taken"), "x"), 0);
  EXPECT_EQ(ReplaceFileAtomically(Path("no/such/dir"), "x"), ENOENT);
  // Only the two entries made here remain: no temporary file of the failed replacement.
  EXPECT_EQ(std::system(("test $(ls " + dir_.path() + " | wc -l) -eq 2").c_str()), 0);
}

}  // namespace
}  // namespace celestra::platform
