// Files that are not what their names promise: FIFOs, directories, devices, inputs beyond their
// limits, and the many names under which a data file of the working directory can be reached.
#include "platform/checked_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/failure.hpp"
#include "platform/files.hpp"
#include "platform/printer.hpp"
#include "platform/screen.hpp"
#include "tests/support/scratch_directory.hpp"

namespace celestra::platform {
namespace {

namespace fs = std::filesystem;

// A scratch directory that is the working directory while the test runs.
class InScratchDirectory : public ::testing::Test {
 protected:
  static void Write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  celestra::testing::ScratchWorkingDirectory dir_{"celestra-files"};
};

using CheckedFiles = InScratchDirectory;

TEST_F(CheckedFiles, OnlyRegularFilesAreRead) {
  Write("TEXT.ZOD", "1,2,3");
  ASSERT_EQ(mkfifo("FIFO.ZOD", 0644), 0);
  fs::create_directory("DIR.ZOD");
  const struct {
    const char* path;
    Devices devices;
    FileProblem problem;
  } cases[] = {
      {"TEXT.ZOD", Devices::kRefused, FileProblem::kNone},
      {"FIFO.ZOD", Devices::kRefused, FileProblem::kNotRegular},
      {"FIFO.ZOD", Devices::kTerminalOrNull, FileProblem::kNotRegular},
      {"DIR.ZOD", Devices::kRefused, FileProblem::kNotRegular},
      {"/dev/zero", Devices::kTerminalOrNull, FileProblem::kNotRegular},
      {"/dev/null", Devices::kRefused, FileProblem::kNotRegular},
      {"/dev/null", Devices::kTerminalOrNull, FileProblem::kNone},
      {"MISSING.ZOD", Devices::kRefused, FileProblem::kSystem},
  };
  for (const auto& c : cases) {
    const InputFile input = ReadInputFile(c.path, 100, c.devices);
    EXPECT_EQ(input.problem, c.problem) << c.path;
  }
  EXPECT_EQ(ReadInputFile("TEXT.ZOD", 100).text, "1,2,3");
  EXPECT_TRUE(ReadInputFile("MISSING.ZOD", 100).Missing());
  EXPECT_FALSE(ReadInputFile("DIR.ZOD", 100).Missing());
}

TEST_F(CheckedFiles, InputsAreReadUpToTheirLimit) {
  Write("TEXT.ZOD", std::string(100, 'x'));
  EXPECT_EQ(ReadInputFile("TEXT.ZOD", 100).problem, FileProblem::kNone);
  EXPECT_EQ(ReadInputFile("TEXT.ZOD", 99).problem, FileProblem::kTooLarge);
  EXPECT_EQ(FileProblemText(FileProblem::kTooLarge, 0, 99), "larger than 99 bytes");

  // A stream (here a pipe) has no size to look at: it is cut off once past the limit.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "abcdef", 6), 6);
  close(fds[1]);
  const InputFile piped = ReadInputDescriptor(fds[0], 5);
  close(fds[0]);
  EXPECT_EQ(piped.problem, FileProblem::kTooLarge);
  EXPECT_TRUE(piped.text.empty());

  Write("CUSTOM.ZOD", std::string(5000, ' '));
  try {
    ReadOptionalInput("CUSTOM.ZOD", 4096);
    ADD_FAILURE() << "an input beyond its limit was read";
  } catch (const UnusableInput& unusable) {
    EXPECT_EQ(unusable.message, "CUSTOM.ZOD: larger than 4096 bytes");
  }
  EXPECT_FALSE(ReadOptionalInput("MISSING.ZOD", 10).has_value());
}

TEST_F(CheckedFiles, AFifoWithoutAReaderIsRefusedAtOnceForWriting) {
  ASSERT_EQ(mkfifo("OUT.TXT", 0644), 0);
  const CheckedFile out =
      OpenChecked("OUT.TXT", O_WRONLY | O_CREAT | O_TRUNC, Devices::kTerminalOrNull);
  EXPECT_EQ(out.problem, FileProblem::kNotRegular);
  EXPECT_EQ(out.fd, -1);
  const CheckedFile null = OpenChecked("/dev/null", O_WRONLY | O_TRUNC, Devices::kTerminalOrNull);
  EXPECT_EQ(null.problem, FileProblem::kNone);
  if (null.fd >= 0) close(null.fd);
}

TEST_F(CheckedFiles, EveryNameThatReachesAProtectedFile) {
  const std::vector<std::string> names = {"CHART.ZOD", "POINTER.ZOD", "JOURNAL.ZOD"};
  Write("CHART.ZOD", "records");
  Write("POINTER.ZOD", "index");
  fs::create_directory("sub");
  fs::create_symlink("CHART.ZOD", "LINK.TXT");
  fs::create_symlink("LINK.TXT", "LINK2.TXT");
  fs::create_symlink("journal.zod", "NEW.TXT");  // dangling: writing it would create the file
  fs::create_symlink("../POINTER.ZOD", "sub/UP.TXT");
  fs::create_hard_link("POINTER.ZOD", "HARD.TXT");
  const std::string here = fs::current_path().string();
  const struct {
    std::string path;
    const char* hit;
  } cases[] = {
      {"CHART.ZOD", "CHART.ZOD"},
      {"chart.zod", "CHART.ZOD"},
      {"./Pointer.Zod", "POINTER.ZOD"},
      {"sub/../CHART.ZOD", "CHART.ZOD"},
      {"sub/./../journal.ZOD", "JOURNAL.ZOD"},
      {here + "/POINTER.ZOD", "POINTER.ZOD"},
      {"LINK.TXT", "CHART.ZOD"},
      {"LINK2.TXT", "CHART.ZOD"},
      {"NEW.TXT", "JOURNAL.ZOD"},
      {"sub/UP.TXT", "POINTER.ZOD"},
      {"HARD.TXT", "POINTER.ZOD"},
      {"REPORT.TXT", ""},
      {"sub/CHART.ZOD", ""},
      {"CHART.ZOD.TXT", ""},
      {"/dev/null", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProtectedTarget(c.path, names), c.hit) << c.path;
}

// The open-file table: its inputs are regular files within their limits, and a report target
// may be a terminal or /dev/null but nothing else that is not a regular file.
TEST_F(CheckedFiles, FilesRefuseWithErrorNumber75) {
  Screen screen;
  Printer printer;
  Files files(screen, printer);
  ASSERT_EQ(mkfifo("FIFO.ZOD", 0644), 0);
  fs::create_directory("DIR.ZOD");
  Write("SMALL.ZOD", "12345");
  // The error number of a use of the table, which is emptied afterwards.
  auto code = [&](auto&& use) {
    int result = 0;
    try {
      use();
    } catch (const Failure& failure) {
      result = failure.code;
    }
    files.CloseAll();
    return result;
  };
  EXPECT_EQ(code([&] { files.Open(1, "FIFO.ZOD", FileMode::kInput, 1); }), 75);
  EXPECT_EQ(code([&] { files.Open(1, "FIFO.ZOD", FileMode::kOutput, 1); }), 75);
  EXPECT_EQ(code([&] { files.Open(1, "FIFO.ZOD", FileMode::kRandom, 1, 256); }), 75);
  EXPECT_EQ(code([&] { files.Open(1, "DIR.ZOD", FileMode::kInput, 1); }), 75);
  EXPECT_EQ(code([&] { files.Open(1, "/dev/zero", FileMode::kInput, 1); }), 75);
  EXPECT_EQ(code([&] { files.Open(1, "/dev/zero", FileMode::kOutput, 1); }), 75);
  EXPECT_EQ(code([&] { files.Open(1, "/dev/null", FileMode::kOutput, 1); }), 0);
  EXPECT_EQ(code([&] { files.OpenInput(1, "SMALL.ZOD", 1, 4); }), 75);
  EXPECT_EQ(code([&] { files.OpenInput(1, "SMALL.ZOD", 1, 5); }), 0);

  // A file that grows after it was opened is still read no further than its limit, line ends
  // included.
  auto grown = [&](long limit, auto&& read) {
    Write("GROWN.ZOD", "12345");
    return code([&] {
      files.OpenInput(1, "GROWN.ZOD", 1, limit);
      std::ofstream("GROWN.ZOD", std::ios::app) << "67\r\n";
      read();
    });
  };
  EXPECT_EQ(grown(5, [&] { files.ReadAll(1, 1); }), 75);
  EXPECT_EQ(grown(9, [&] { files.ReadAll(1, 1); }), 0);
  EXPECT_EQ(grown(8, [&] { files.ReadLine(1, 1); }), 75);
  EXPECT_EQ(grown(9, [&] { EXPECT_EQ(files.ReadLine(1, 1), "1234567"); }), 0);
}

}  // namespace
}  // namespace celestra::platform
