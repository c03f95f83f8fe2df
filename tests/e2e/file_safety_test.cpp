// Names and files given to the program that must not hurt it or its data: report names that
// reach the database files, FIFOs, directories and devices in place of files, inputs far longer
// than their formats, and a standard output that cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "database/commit.hpp"
#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

namespace fs = std::filesystem;

// Long enough for any of these runs; a run that hangs is killed then.
const RunLimits kWithin{15, {}};

const std::vector<std::string> kBirth = {"--date", "7.4.1976", "--time", "3.30",
                                         "--ampm", "pm",       "--zone", "5",
                                         "--long", "74.00",    "--lat",  "40.45"};
// Main-menu item 2 with a chart typed in, confirmed, and no hardcopy of the table.
const std::string kChart = "2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\nyn";
// The chart saved as JOHN DOE, then back to the main menu.
const std::string kSaveJohnDoe = kChart + "6\nJOHN\nDOE\nM\nREM\ny8\n";
const char* const kRefusal = " HOLDS THE PROGRAM'S DATA - CHOOSE ANOTHER NAME";

// A database of one chart and CUSTOM.ZOD asking for ASCII-file hardcopies.
void SeedDatabase(const ScratchDir& dir) {
  ASSERT_EQ(RunHeadless(dir, kSaveJohnDoe).status, 0);
  ASSERT_TRUE(dir.Exists("CHART.ZOD"));
  dir.Write("CUSTOM.ZOD", "0,0,0,0,0,2");
}

std::map<std::string, std::string> Contents(const ScratchDir& dir) {
  std::map<std::string, std::string> files;
  for (const char* name : {"CHART.ZOD", "POINTER.ZOD", "CUSTOM.ZOD"}) files[name] = dir.Read(name);
  return files;
}

std::string PathIn(const ScratchDir& dir, const std::string& name) {
  return dir.path() + "/" + name;
}

TEST(ReportFileNames, EveryNameOfADatabaseFileIsRefusedAndAskedAgain) {
  ScratchDir dir;
  SeedDatabase(dir);
  fs::create_directory(PathIn(dir, "sub"));
  fs::create_symlink("CHART.ZOD", PathIn(dir, "LINK.TXT"));
  fs::create_symlink("journal.zod", PathIn(dir, "NEW.TXT"));
  fs::create_hard_link(PathIn(dir, "POINTER.ZOD"), PathIn(dir, "HARD.TXT"));
  const auto before = Contents(dir);
  const struct {
    std::string typed;
    std::string hit;
  } cases[] = {
      {"CHART.ZOD", "CHART.ZOD"},     {"pointer.zod", "POINTER.ZOD"},
      {"./Custom.Zod", "CUSTOM.ZOD"}, {"sub/../CHART.ZOD", "CHART.ZOD"},
      {"LINK.TXT", "CHART.ZOD"},      {"NEW.TXT", "JOURNAL.ZOD"},
      {"HARD.TXT", "POINTER.ZOD"},    {"chart.lck", "CHART.LCK"},
      {"TEMP1.ZOD", "TEMP1.ZOD"},     {PathIn(dir, "JOURNAL.ZOD"), "JOURNAL.ZOD"},
  };
  // The hardcopy of the aspect listing.
  for (const auto& c : cases) {
    const RunResult run = RunHeadless(dir, kChart + "1\nxy" + c.typed + "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.At(25, 1, c.hit.size() + 47), c.hit + kRefusal) << c.typed;
    EXPECT_EQ(run.At(24, 1, 38), "Name of file (e.g., B:CLIENT54.ZOD) ? ") << c.typed;
    EXPECT_EQ(Contents(dir), before) << c.typed;
    EXPECT_FALSE(dir.Exists("JOURNAL.ZOD")) << c.typed;
  }
  // The transits list and the compatibility search ask for their file too.
  const struct {
    std::string keys;
    int row;
  } prompts[] = {
      {"6\nNJOHN\nDOE\nN03.10.2024\n74\nYF\n", 14},
      {"4\nALL\nN\n\n\n\n\n0000\n0000\n0\nF\n", 25},
  };
  for (const auto& p : prompts) {
    const RunResult run = RunHeadless(dir, p.keys + "Chart.Zod\n");
    EXPECT_EQ(run.At(p.row, 1, 56), std::string("CHART.ZOD") + kRefusal) << p.keys;
    EXPECT_EQ(Contents(dir), before) << p.keys;
  }
  // Another name is then taken, and the message goes.
  const RunResult taken = RunHeadless(dir, kChart + "1\nxyCHART.ZOD\nREPORT.TXT\n");
  EXPECT_EQ(taken.At(1, 22, 24), "CALCULATION OPTIONS MENU");
  EXPECT_NE(dir.Read("REPORT.TXT").find("ASPECTS"), std::string::npos);
  EXPECT_EQ(Contents(dir), before);
}

TEST(ReportFileNames, OutputFilesOfTheCommandLineToo) {
  ScratchDir dir;
  SeedDatabase(dir);
  const auto before = Contents(dir);
  std::vector<std::string> wheel = {"chart"};
  wheel.insert(wheel.end(), kBirth.begin(), kBirth.end());
  wheel.insert(wheel.end(), {"--wheel", "./chart.zod"});
  const std::vector<std::vector<std::string>> cases = {
      {"--keys", "-", "--png", "CHART.ZOD"},
      {"--keys", "-", "--screenshot", "Pointer.zod"},
      {"--printer", "file:CUSTOM.ZOD", "--keys", "-"},
      wheel,
  };
  for (const auto& args : cases) {
    const RunResult run = RunProgram(dir, args, "7\n1\n");
    EXPECT_EQ(run.status, 2) << args[2];
    EXPECT_NE(run.err.find("which holds the program's data"), std::string::npos) << run.err;
    EXPECT_EQ(Contents(dir), before) << args[2];
  }
}

enum class Kind { kFifo, kDirectory, kZeroDevice };

void Make(const ScratchDir& dir, const std::string& name, Kind kind) {
  const std::string path = PathIn(dir, name);
  fs::remove(path);
  if (kind == Kind::kFifo) {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  }
  if (kind == Kind::kDirectory) fs::create_directory(path);
  if (kind == Kind::kZeroDevice) fs::create_symlink("/dev/zero", path);
}

// Each of these is reported through the failure handler, and the program goes on.
TEST(UnusableFiles, FifosDirectoriesAndDevicesInPlaceOfFiles) {
  const struct {
    const char* name;
    Kind kind;
    std::string keys;
    const char* report;
  } cases[] = {
      {"CUSTOM.ZOD", Kind::kFifo, "", "ERROR =  75    Error line =  110"},
      {"CUSTOM.ZOD", Kind::kDirectory, "", "ERROR =  75    Error line =  110"},
      {"CUSTOM.ZOD", Kind::kZeroDevice, "", "ERROR =  75    Error line =  110"},
      {"HELP1.ZOD", Kind::kFifo, "1\n1\n", "ERROR =  75    Error line =  1010"},
      {"HELP3.ZOD", Kind::kZeroDevice, "1\n3\n", "ERROR =  75    Error line =  1010"},
      {"USMAP.ZOD", Kind::kFifo, "7\n1\n", "ERROR =  75    Error line =  1110"},
      {"USCIT.ZOD", Kind::kDirectory, "7\n2\n", "ERROR =  75    Error line =  1110"},
      {"POINTER.ZOD", Kind::kFifo, "3\n", "ERROR =  75"},
      {"CHART.ZOD", Kind::kFifo, "3\n", "ERROR =  75    Error line =  950"},
      {"OUT.TXT", Kind::kFifo, kChart + "1\nxyOUT.TXT\n", "ERROR =  75    Error line =  410"},
      {"OUT.TXT", Kind::kZeroDevice, kChart + "1\nxyOUT.TXT\n", "ERROR =  75"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    SeedDatabase(dir);
    Make(dir, c.name, c.kind);
    const RunResult run = RunProgram(dir, {"--keys", "-"}, c.keys, kWithin);
    ASSERT_FALSE(run.killed) << c.name << " hung";
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_NE(run.out.find(c.report), std::string::npos) << c.name << "\n" << run.out;
  }
  // A FIFO as the printer's file is a printer that is not there.
  ScratchDir dir;
  Make(dir, "PRINTER.FIFO", Kind::kFifo);
  const RunResult printed = RunProgram(dir, {"--printer", "file:PRINTER.FIFO", "--keys", "-"},
                                       "2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\nyy ", kWithin);
  ASSERT_FALSE(printed.killed) << "the printer's FIFO hung";
  EXPECT_EQ(printed.At(1, 1, 29), "Printer device not available.");
}

// A picture goes only to a regular file: a FIFO (read or not), a directory or a device in its
// place is refused at once with status 4.
TEST(UnusableFiles, PicturesToFifosDirectoriesAndDevices) {
  std::vector<std::string> wheel = {"chart"};
  wheel.insert(wheel.end(), kBirth.begin(), kBirth.end());
  wheel.insert(wheel.end(), {"--wheel", "OUT.PNG"});
  const std::vector<std::vector<std::string>> commands = {
      wheel,
      {"--keys", "-", "--png", "OUT.PNG"},
      {"--keys", "-", "--screenshot", "OUT.PNG"},
  };
  for (const auto& args : commands) {
    for (const Kind kind : {Kind::kFifo, Kind::kDirectory, Kind::kZeroDevice}) {
      for (const bool read : {false, true}) {
        if (read && kind != Kind::kFifo) continue;
        ScratchDir dir;
        Make(dir, "OUT.PNG", kind);
        // A reader on the FIFO: a plain open for writing would go through, and block.
        const int reader = read ? open(PathIn(dir, "OUT.PNG").c_str(), O_RDONLY | O_NONBLOCK) : -1;
        const RunResult run = RunProgram(dir, args, "7\n1\n", kWithin);
        if (reader >= 0) close(reader);
        const std::string name = args[0] + " " + args[args.size() - 2] + " " +
                                 std::to_string(static_cast<int>(kind)) + (read ? " read" : "");
        ASSERT_FALSE(run.killed) << name << " hung";
        EXPECT_EQ(run.status, 4) << name;
        EXPECT_NE(run.err.find("cannot write OUT.PNG"), std::string::npos) << name << run.err;
      }
    }
  }
}

TEST(UnusableFiles, KeyScriptsAndBatchInputs) {
  ScratchDir dir;
  SeedDatabase(dir);
  Make(dir, "KEYS.FIFO", Kind::kFifo);
  Make(dir, "KEYS.DIR", Kind::kDirectory);
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"--keys", "KEYS.FIFO"}, 2, "cannot read key script 'KEYS.FIFO': not a regular file"},
      {{"--keys", "KEYS.DIR"}, 2, "cannot read key script 'KEYS.DIR': not a regular file"},
      {{"--keys", "/dev/zero"}, 2, "not a regular file"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunProgram(dir, c.args, "", kWithin);
    EXPECT_EQ(run.status, c.status) << c.args[1];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // A terminal or /dev/null may stand for the key script.
  const RunResult null = RunProgram(dir, {"--keys", "/dev/null"}, "", kWithin);
  EXPECT_EQ(null.status, 0) << null.err;
  EXPECT_EQ(null.At(4, 31, 9), "MAIN MENU");

  // The batch commands name the file they cannot use and exit with status 6, missing data.
  const struct {
    const char* name;
    std::vector<std::string> args;
  } batch[] = {
      {"POINTER.ZOD", {"db", "list"}},
      {"CHART.ZOD", {"db", "export"}},
      {"CHART.ZOD", {"compare", "1", "1"}},
      {"CUSTOM.ZOD", {"db", "show", "1"}},
  };
  for (const auto& b : batch) {
    ScratchDir scratch;
    SeedDatabase(scratch);
    Make(scratch, b.name, Kind::kFifo);
    const RunResult run = RunProgram(scratch, b.args, "", kWithin);
    EXPECT_EQ(run.status, 6) << b.name << " " << b.args[1];
    EXPECT_NE(run.err.find(std::string(b.name) + ": not a regular file"), std::string::npos)
        << run.err;
  }
}

// A sparse file of `size` bytes: as long as the limit lets it be and one byte more.
void Sparse(const ScratchDir& dir, const std::string& name, long size,
            const std::string& start = "") {
  dir.Write(name, start);
  fs::resize_file(PathIn(dir, name), static_cast<std::uintmax_t>(size));
}

TEST(UnusableFiles, InputsLongerThanTheirFormatAllowsAreRefused) {
  const struct {
    const char* name;
    long limit;
    std::string keys;
    const char* report;
  } cases[] = {
      // 64 KiB without the eleven values in them.
      {"CUSTOM.ZOD", 64L << 10, "", "Error line =  110"},
      {"WORLDCIT.ZOD", 256L << 10, "7\n4\n", "Error line =  1110"},
      {"JOURNAL.ZOD", database::kJournalLimit, "3\n", "longer than any journal of this program"},
      {"POINTER.ZOD", 64L << 20, "3\n", "ERROR =  75"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    SeedDatabase(dir);
    Sparse(dir, c.name, c.limit, c.name == std::string("CUSTOM.ZOD") ? "0,0,0,0,0,2" : "");
    const RunResult fits = RunProgram(dir, {"--keys", "-"}, c.keys, kWithin);
    EXPECT_EQ(fits.out.find("ERROR =  75"), std::string::npos) << c.name << " at its limit";
    Sparse(dir, c.name, c.limit + 1);
    const RunResult run = RunProgram(dir, {"--keys", "-"}, c.keys, kWithin);
    ASSERT_EQ(run.status, 0) << c.name;
    EXPECT_NE(run.out.find(c.report), std::string::npos) << c.name << "\n" << run.out;
  }

  // A help text is paged line by line: its length is not limited (its lines are).
  {
    ScratchDir dir;
    std::string text;
    for (int n = 1; text.size() <= (288L << 10); ++n)
      text += "HELP LINE " + std::to_string(n) + "\r\n";
    dir.Write("HELP2.ZOD", text);
    const RunResult run = RunProgram(dir, {"--keys", "-"}, "1\n2\n", kWithin);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("     HELP LINE 24"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Any key to continue"), std::string::npos) << run.out;
  }

  ScratchDir dir;
  Sparse(dir, "POINTER.ZOD", (64L << 20) + 1);
  const RunResult list = RunProgram(dir, {"db", "list"});
  EXPECT_EQ(list.status, 6);
  EXPECT_NE(list.err.find("POINTER.ZOD: larger than 67108864 bytes"), std::string::npos)
      << list.err;
  const RunResult keys = RunProgram(dir, {"--keys", "-"}, std::string((4L << 20) + 1, ' '));
  EXPECT_EQ(keys.status, 2);
  EXPECT_NE(keys.err.find("larger than 4194304 bytes"), std::string::npos) << keys.err;
}

// The program reads CUSTOM.ZOD only as far as its eleven values: a file that goes on beyond
// them (here 40,000 blank lines, 80 KB) keeps its settings in the program, the batch commands
// and the editor. Values that begin beyond the first 64 KiB are not read: refused as before.
TEST(UnusableFiles, ACustomFileLongerThanItsValuesKeepsItsSettings) {
  ScratchDir dir;
  std::string blankLines;
  for (int n = 0; n < 40000; ++n) blankLines += "\r\n";
  dir.Write("CUSTOM.ZOD", "2,2,1,30,11111,0,0,0,0,0,0\r\n" + blankLines);
  const RunResult setup = RunProgram(dir, {"--keys", "-"}, "5\n", kWithin);
  ASSERT_EQ(setup.status, 0);
  EXPECT_EQ(setup.out.find("ERROR"), std::string::npos) << setup.out;
  EXPECT_NE(setup.out.find("House System: KOCH"), std::string::npos) << setup.out;
  EXPECT_NE(setup.out.find("Zodiac: SIDEREAL"), std::string::npos) << setup.out;
  const RunResult show = RunProgram(dir, {"parmedit", "--show", "--json"});
  ASSERT_EQ(show.status, 0) << show.err;
  EXPECT_NE(show.out.find("\"parameters\":[2,2,1,30,11111,0,0,0,0,0,0]"), std::string::npos)
      << show.out;
  EXPECT_NE(show.out.find("\"state\":\"read\""), std::string::npos) << show.out;
  const RunResult chart =
      RunProgram(dir, {"chart", "--date", "7.4.1976", "--time", "3.30", "--ampm", "PM", "--zone",
                       "5", "--long", "74.00", "--lat", "40.45"});
  ASSERT_EQ(chart.status, 0) << chart.err;
  EXPECT_NE(chart.out.find("KOCH HOUSE CUSPS"), std::string::npos) << chart.out;

  // The values after 64 KiB of blanks inside the first one.
  dir.Write("CUSTOM.ZOD", std::string(64L << 10, ' ') + "2,2,1,30,11111\r\n");
  const RunResult refused = RunProgram(dir, {"--keys", "-"}, "", kWithin);
  EXPECT_NE(refused.out.find("ERROR =  75"), std::string::npos) << refused.out;
  EXPECT_EQ(RunProgram(dir, {"chart", "--date", "7.4.1976", "--time", "3.30", "--ampm", "PM",
                             "--zone", "5", "--long", "74.00", "--lat", "40.45"})
                .status,
            6);
}

// The exit status of `celestra ARGS` in `dir` with standard output on /dev/full, and what it
// said on standard error.
std::pair<int, std::string> RunIntoFullDevice(const ScratchDir& dir,
                                              const std::vector<std::string>& args,
                                              const std::string& keys = "") {
  std::string command = "cd '" + dir.path() + "' && printf '" + keys + "' | '" CELESTRA_BINARY "'";
  for (const auto& arg : args) command += " '" + arg + "'";
  command += " >/dev/full 2>.err; echo $?";
  const int status = std::stoi(Capture(command));
  return {status, dir.Read(".err")};
}

TEST(StandardOutput, AWriteThatFailsEndsWithStatus4) {
  ScratchDir dir;
  SeedDatabase(dir);
  std::vector<std::string> chart = {"chart"};
  chart.insert(chart.end(), kBirth.begin(), kBirth.end());
  std::vector<std::string> json = chart;
  json.push_back("--json");
  const std::vector<std::vector<std::string>> cases = {
      {"db", "list"},
      {"db", "export"},
      {"db", "show", "1"},
      chart,
      json,
      {"transits", "1", "--start", "1.1.2027", "--long", "74.00"},
      {"compare", "1", "1"},
      {"--keys", "-"},
      {"--help"},
      {"--version"},
  };
  for (const auto& args : cases) {
    const auto [status, err] = RunIntoFullDevice(dir, args, "9");
    EXPECT_EQ(status, 4) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_NE(err.find("cannot write standard output: No space left on device"), std::string::npos)
        << err;
  }
  // Standard output that works is unchanged: the same commands end with status 0.
  EXPECT_EQ(RunProgram(dir, {"db", "export"}).status, 0);
}

}  // namespace
}  // namespace celestra::testing
