// The error numbers of failing file operations on names whose file or directory is missing:
// the PC tells "file not found" (53) from "path not found" (76).
#include <gtest/gtest.h>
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

class PathErrors : public ::testing::Test {
 protected:
  PathErrors() {
    std::filesystem::create_directory("SUB");
    std::ofstream("PLAIN.ZOD") << "x";
  }
  ~PathErrors() override { files_.CloseAll(); }
  // The error number of the operation, 0 when it succeeds.
  template <typename Operation>
  int ErrorOf(Operation operation) {
    try {
      operation();
      files_.CloseAll();
      return 0;
    } catch (const Failure& failure) {
      return failure.code;
    }
  }

  // First, so that it is the working directory before the files are made and goes after them.
  celestra::testing::ScratchWorkingDirectory dir_{"celestra-path"};
  Screen screen_;
  Printer printer_;
  // Members are initialised in declaration order, so the screen and printer must stay above the
  // table built from them.
  Files files_{screen_, printer_};
};

TEST_F(PathErrors, MissingFileOrMissingDirectory) {
  struct Case {
    const char* name;
    int input, output, random, remove;  // the error of each operation
  } cases[] = {
      {"MISSING.ZOD", errors::kFileNotFound, 0, 0, errors::kFileNotFound},
      {"SUB/MISSING.ZOD", errors::kFileNotFound, 0, 0, errors::kFileNotFound},
      {"NOSUCH/FILE.ZOD", errors::kPathNotFound, errors::kPathNotFound, errors::kPathNotFound,
       errors::kPathNotFound},
      {"NO/SUCH/DIR.TRN", errors::kPathNotFound, errors::kPathNotFound, errors::kPathNotFound,
       errors::kPathNotFound},
      // A file where a directory should be.
      {"PLAIN.ZOD/FILE.ZOD", errors::kPathNotFound, errors::kPathNotFound, errors::kPathNotFound,
       errors::kPathNotFound},
  };
  for (const auto& c : cases) {
    // Input goes first, while the name is still missing: the output open may create MISSING.ZOD,
    // and reading it would then give 0 instead of 53.
    EXPECT_EQ(ErrorOf([&] { files_.Open(1, c.name, FileMode::kInput, 1); }), c.input) << c.name;
    EXPECT_EQ(ErrorOf([&] { files_.Open(1, c.name, FileMode::kOutput, 1); }), c.output) << c.name;
    EXPECT_EQ(ErrorOf([&] { files_.Open(1, c.name, FileMode::kRandom, 1, 256); }), c.random)
        << c.name;
    // Clears what the output and random opens left, so that Delete meets a missing file; removing
    // an absent name is no error here.
    std::filesystem::remove("MISSING.ZOD");
    std::filesystem::remove("SUB/MISSING.ZOD");
    EXPECT_EQ(ErrorOf([&] { files_.Delete(c.name, 1); }), c.remove) << c.name;
  }
}

TEST_F(PathErrors, RenameNamesTheMissingPart) {
  EXPECT_EQ(ErrorOf([&] { files_.Rename("MISSING.ZOD", "OTHER.ZOD", 1); }), errors::kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { files_.Rename("NOSUCH/A.ZOD", "OTHER.ZOD", 1); }), errors::kPathNotFound);
  // Here the source exists and only the target's directory is missing, which must still give 76.
  EXPECT_EQ(ErrorOf([&] { files_.Rename("PLAIN.ZOD", "NOSUCH/B.ZOD", 1); }), errors::kPathNotFound);
  // The failed rename must leave its source in place.
  EXPECT_TRUE(std::filesystem::exists("PLAIN.ZOD"));
}

}  // namespace
}  // namespace celestra::platform
