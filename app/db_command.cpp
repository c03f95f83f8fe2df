/*
 * Runs the batch commands that list, show, export, import and recover saved charts. RunDbCommand
 * passes import straight on with its arguments; for the other verbs it parses the options before
 * any database file is touched. Recovery takes the exclusive lock itself, while list, show and
 * export do their reading through WithDatabaseHeld, which turns a failed hold into a message and a
 * status. Those three gather their result in a string during the hold, and an export gathers only
 * raw bytes, which WriteExport later turns into CSV or JSON.
 */
#include "app/db_command.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <set>

#include "app/exit_status.hpp"
#include "app/import_command.hpp"
#include "base/failure.hpp"
#include "chart/chart_choices.hpp"
#include "chart/chart_json.hpp"
#include "chart/tabular_report.hpp"
#include "database/chart_file.hpp"
#include "database/chart_import.hpp"
#include "database/commit.hpp"
#include "database/database_files.hpp"
#include "database/database_lock.hpp"
#include "database/leftovers.hpp"
#include "database/names_index.hpp"
#include "engine/chart_point.hpp"
#include "platform/checked_files.hpp"
#include "platform/clock.hpp"
#include "platform/cp437.hpp"
#include "platform/files.hpp"
#include "platform/printer.hpp"
#include "platform/screen.hpp"
#include "platform/standard_streams.hpp"
#include "shell/argument_parser.hpp"
#include "shell/custom_parameters.hpp"
#include "shell/failure_handler.hpp"
#include "shell/format.hpp"
#include "shell/main_loop.hpp"
#include "shell/output.hpp"
#include "shell/steps.hpp"

namespace celestra::app {

using namespace database;

namespace {

constexpr const char* kCommand = "celestra db";

// Quotes a field only when a reader could otherwise split or trim it: on a comma, a quote, a line
// break, or a space at either end. Inner quotes are doubled, so A "B" is written as "A ""B""". An
// empty text stays empty and unquoted, and is tested before front() and back(), which need at
// least one character.
std::string CsvText(const std::string& cp437) {
  std::string text = platform::Cp437ToUtf8(cp437);
  const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string TrimRight(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// Without a precision, to_chars gives the shortest digits that read back as the same float, and
// ignores the locale: 0.1f becomes 0.1, not 0.100000001. It writes no terminating zero, so the
// string is built up to result.ptr.
std::string CsvNumber(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The name JOURNAL.ZOD is set aside under: dated, and not taken yet.
std::string DiscardedJournalName(platform::Files& files) {
  platform::RealClock clock;
  int month = 0, day = 0, year = 0;
  clock.Today(month, day, year);
  const int seconds = static_cast<int>(clock.SecondsSinceMidnight());
  char stamp[32];
  // The remainders keep each number within its width. For 45296 seconds the time part is 12, 34
  // and 56, written as 123456.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", year % 10000, month, day,
                seconds / 3600 % 100, seconds / 60 % 60, seconds % 60);
  std::string name = std::string("JOURNAL-") + stamp + ".BAD";
  // Two journals set aside within the same second would share a name, so the number counts up from
  // 2 until a name is free and an earlier copy is not overwritten.
  for (int n = 2; files.Exists(name); ++n)
    name = std::string("JOURNAL-") + stamp + "-" + std::to_string(n) + ".BAD";
  return name;
}

// Called from a catch block: reports why the database could not be held for `command` (the lock
// not had in time, a journal that cannot be applied, a recovery that failed) and gives the exit
// status; any other exception goes on.
int HoldFailure(const std::string& command) {
  // The bare throw raises the current exception again so that the clauses below can sort it by
  // type, which lets Recover and WithDatabaseHeld share one set of messages. With no exception in
  // flight it would end the program through std::terminate.
  try {
    throw;
  } catch (const LockWaitAbandoned&) {
    platform::StandardError() << command
                              << ": the chart file is in use by another process; gave up after "
                              << LockTimeoutSeconds() << " s\n";
  } catch (const JournalUnusable& unusable) {
    platform::StandardError()
        << command << ": " << unusable.Message() << ".\nNothing was changed. "
        << "'celestra db recover --discard' sets the journal aside (a copy is kept).\n";
  } catch (const LockFileUnusable& unusable) {
    platform::StandardError() << command << ": cannot use the lock file " << kLockFileName << ": "
                              << (unusable.directory ? std::string("it is a directory")
                                                     : FileErrorText(unusable.code))
                              << " (error " << unusable.code << ")\n";
  } catch (const Failure& failure) {
    platform::StandardError() << command << ": cannot complete an interrupted change: "
                              << FileErrorText(failure.code) << " (error " << failure.code << ")\n";
  }
  return app::kExitMissingData;
}

// `db recover`: completes a change cut short; with `discard`, a journal that cannot be applied
// is set aside first.
int Recover(bool discard) {
  platform::Screen screen;
  platform::Printer printer;
  platform::Files files(screen, printer);
  shell::FailureFlags flags;
  try {
    // The lock lives until the end of the try block, so setting the journal aside, recovering and
    // removing the sort backup happen under one hold. Taking it inside the block also lets a
    // failure to get it reach HoldFailure.
    DatabaseLock lock(LockKind::kExclusive, steps::kIndexRecovery);
    if (discard) {
      const std::string copy = DiscardedJournalName(files);
      if (DiscardUnusableJournal(files, copy, steps::kIndexRecovery))
        shell::WriteStandardOutput("JOURNAL.ZOD could not be applied; it is kept as " + copy +
                                   ".\n");
    }
    const bool completed = RecoverDatabase(files, flags, steps::kIndexRecovery);
    RemoveEmptySortBackup();
    shell::WriteStandardOutput(completed ? "An interrupted change was completed.\n"
                                         : "Nothing to recover.\n");
    return app::kExitOk;
  } catch (...) {
    return HoldFailure(kCommand);
  }
}

// A directory without a chart file holds no charts: its export is empty, and so is its listing
// when there is no index either (an index without its chart file is still listed as it is).
bool Missing(const char* name) {
  struct stat st {};
  // lstat looks at a link itself, so a link with no target counts as present. An error other than
  // ENOENT does not count as missing either; the read is then attempted and reports the trouble.
  return ::lstat(name, &st) != 0 && errno == ENOENT;
}
bool NoChartFile() {
  return Missing(kChartFileName);
}

int List(bool json, std::string& out) {
  std::string text;
  // Both files must be missing for an empty listing. A chart file without its index goes on to
  // ReadDatabaseFile, which reports the index as not present.
  const bool nothing = NoChartFile() && Missing(kIndexFileName);
  if (!nothing && !ReadDatabaseFile(kCommand, kIndexFileName, text)) return app::kExitMissingData;
  text = platform::TextBeforeEndMark(text);
  std::size_t start = 0;
  std::string lines;
  chart::Json entries = chart::Json::array();
  // A line may end in CR, LF or both, and the last one may have no ending. Each line goes both
  // into the plain text and, parsed, into the JSON entries. An empty line is kept as an entry too.
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    lines += line + "\n";
    const IndexEntry entry = ParseIndexEntry(line);
    entries.push_back(
        chart::Json{{"record", entry.recordNumber},
                    {chart::birth_fields::kLastName, chart::JsonText(entry.lastName)},
                    {chart::birth_fields::kFirstName, chart::JsonText(entry.firstName)},
                    {"line", chart::JsonText(line)}});
    start = end + 1;
    // Steps over the LF of a CR LF pair, which would otherwise count as an extra empty line. In
    // "AB\r\nCD" the first line ends at 2, start becomes 3 and then 4, where CD begins.
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
  }
  out = json ? chart::JsonListWriter::Document("entries", entries) : platform::Cp437ToUtf8(lines);
  return 0;
}

// Checks the number and the settings before reading the file. The chart and settings are filled
// for the caller as well as for the report, since RunDbCommand may pass them on afterwards; they
// are complete only when 0 is returned.
int Show(const std::string& numberText, const std::string& custom,
         const chart::ChartChoices& choices, bool json, std::string& out, chart::ChartData& chart,
         shell::Settings& settings) {
  double value = 0;
  // The lower bound of 1 matters because the offset below uses n - 1 on an unsigned type, which
  // would wrap round for 0.
  if (!shell::ParseNumber(numberText, value) || !shell::IsInt32(value) || value < 1) {
    platform::StandardError() << "celestra db show: bad record number '" << numberText << "'\n";
    return app::kExitBadArguments;
  }
  try {
    settings = SettingsFor(custom);
  } catch (const shell::CustomValueError& error) {
    // An empty custom text means that the values came from the file, so the message names
    // whichever source was read.
    platform::StandardError() << "celestra db show: bad value "
                              << (custom.empty() ? "in CUSTOM.ZOD" : "for --custom") << ": "
                              << shell::CustomValueMessage(error) << "\n";
    return app::kExitBadArguments;
  }
  std::string bytes;
  if (!ReadDatabaseFile(kCommand, kChartFileName, bytes)) return app::kExitMissingData;
  const auto n = static_cast<std::size_t>(value);
  // Whole-number division leaves out an incomplete record at the end of the file, so the substr
  // below yields a full record for each n up to count.
  const std::size_t count = bytes.size() / kRecordLength;
  std::optional<ChartRecord> record;
  if (n <= count) {
    ChartRecord candidate(bytes.substr((n - 1) * kRecordLength, kRecordLength));
    // A record inside the file can still be unused or hold numbers that cannot be shown. Both
    // cases leave the optional empty and get the same message as a number past the end.
    if (!IsBlankHead(candidate) && HasShowableNumbers(candidate)) record = candidate;
  }
  if (!record) {
    platform::StandardError() << "celestra db show: record " << n << " is not a saved chart\n";
    return app::kExitMissingData;
  }
  chart.SavedChartMode = 1;
  chart.ChartSlot = 0;
  LoadChartFromRecord(*record, chart, settings);
  // Without either choice this step is skipped and the cusps loaded from the record are reported.
  if (choices.houses || choices.polarFallback) {
    // The cusps of the chosen system for the record's birth data; the points stay as saved.
    try {
      chart::RecomputeCusps(chart, settings, choices);
    } catch (const Failure& failure) {
      platform::StandardError() << shell::CalculationFailureMessage(failure) << "\n";
      return app::kExitCalculationFailure;
    }
    // The note goes to standard error, so that the report or JSON document on standard output is
    // not mixed with it.
    if (const std::string note = chart::PolarFallbackNote(chart); !note.empty())
      platform::StandardError() << "celestra db show: " << note << "\n";
    // The name loaded with the chart belongs to the saved cusps; the report has to name the system
    // of the recomputed ones.
    settings.houseSystemName = chart::ChosenHouseSystemName(chart, settings, choices);
  }
  out = json ? chart::JsonDocument(chart::SavedChartObject(chart, settings, static_cast<int>(n)))
             : shell::ReportTextForStdout(chart::TableHardcopyText(chart, settings));
  return 0;
}

// The chart file as it stands, read while the database is held; the export itself is written
// after the hold, a chart at a time, so that neither a slow reader nor a large file keeps
// anyone waiting or the whole document in memory.
int ReadForExport(std::string& bytes) {
  // With no chart file the bytes stay empty and the status is still 0, so the export goes ahead
  // with no records in it.
  if (!NoChartFile() && !ReadDatabaseFile(kCommand, kChartFileName, bytes))
    return app::kExitMissingData;
  return 0;
}

}  // namespace

// An empty text stands for no --custom and is passed on as a null pointer.
shell::Settings SettingsFor(const std::string& custom) {
  return shell::BatchSettings(custom.empty() ? nullptr : &custom);
}

std::string FileErrorText(int code) {
  namespace e = platform::errors;
  switch (code) {
    case e::kFileNotFound:
      return "file not found";
    case e::kDeviceIo:
      return "device I/O error";
    case e::kDiskFull:
      return "disk full";
    case e::kAccessDenied:
      return "access denied (read-only file or directory)";
    case e::kDiskNotReady:
      return "disk not ready";
    case e::kDiskMedia:
      return "disk media error";
    case e::kPathFileAccess:
      return "path/file access error";
    case e::kPathNotFound:
      return "path not found";
    default:
      return "file error";
  }
}

// Reports a failed read itself, so callers only have to return a status. The bytes are replaced in
// every case, also on failure, and may be used only when the result is true. The chart file is
// read under its own size limit, other files under the default one.
bool ReadDatabaseFile(const std::string& command, const char* name, std::string& bytes) {
  const long limit =
      std::string(name) == kChartFileName ? kChartFileReadLimit : platform::kDefaultInputLimit;
  platform::InputFile input = platform::ReadInputFile(name, limit);
  if (input.Missing()) {
    platform::StandardError() << command << ": " << name << " file not present.\n";
  } else if (input.problem == platform::FileProblem::kSystem) {
    const int code = platform::ErrorNumberForErrno(input.err);
    platform::StandardError() << command << ": cannot open " << name << ": " << FileErrorText(code)
                              << " (error " << code << ")\n";
  } else if (input.problem != platform::FileProblem::kNone) {
    platform::StandardError() << command << ": " << name << ": "
                              << platform::FileProblemText(input.problem, input.err, limit) << "\n";
  }
  bytes = std::move(input.text);
  return input.problem == platform::FileProblem::kNone;
}

// Runs the body only once the hold is taken. The body stands outside the try block, so an
// exception from it is not reported as a failed hold. The hold is declared before the block so
// that it lasts until the body has returned, and after files and flags so that it is released
// before they are destroyed.
int WithDatabaseHeld(const std::string& command, const std::function<int()>& body) {
  platform::Screen screen;
  platform::Printer printer;
  platform::Files files(screen, printer);
  shell::FailureFlags flags;
  std::unique_ptr<ReadHold> hold;
  try {
    hold = std::make_unique<ReadHold>(files, flags, steps::kIndexRecovery);
  } catch (...) {
    return HoldFailure(command);
  }
  return body();
}

namespace {

// The 41 columns must match CsvRow in number and order: 10 for the record and birth data, 15
// points, 12 cusps and 4 closing fields. A column added here needs its value at the same place
// there.
std::string CsvHeader() {
  std::string out =
      "record,firstName,lastName,sex,birthDate,birthTime,amPm,timeZone,longitude,latitude";
  for (const char* name : {"SUN", "MOO", "MER", "VEN", "MAR", "JUP", "SAT", "URA", "NEP", "PLU",
                           "ASC", "MID", "MNN", "MSN", "PF"})
    out += std::string(",") + name;
  for (int k = 1; k <= 12; ++k) out += ",cusp" + std::to_string(k);
  out += ",houseSystem,zodiac,siderealDelta,remarks\n";
  return out;
}

std::string CsvRow(std::size_t n, const ChartRecord& record) {
  chart::ChartData chart;
  LoadBirthData(record, chart);
  LoadPoints(record, chart);
  const auto& b = chart.birth;
  std::string out = std::to_string(n) + "," + CsvText(b.FirstName) + "," + CsvText(b.LastName) +
                    "," + CsvText(TrimRight(b.Sex)) + "," + CsvText(b.DateText) + "," +
                    CsvNumber(b.TimeEntered) + "," + CsvText(TrimRight(b.AmPm)) + "," +
                    CsvNumber(b.ZoneEntered) + "," + CsvNumber(b.LongitudeEntered) + "," +
                    CsvNumber(b.LatitudeEntered);
  // Positions 1 to 12 fill the columns SUN to MID, so the order of the array and of the header
  // names must agree.
  for (int i = 1; i <= 12; ++i) out += "," + CsvNumber(chart.Position[static_cast<std::size_t>(i)]);
  // A point the record does not have leaves its field empty but keeps its comma, so the columns
  // after it do not shift.
  out += "," + (chart.NodesPresent ? CsvNumber(chart.Position[engine::kNorthNode]) : "");
  out += "," + (chart.NodesPresent ? CsvNumber(chart.Position[engine::kSouthNode]) : "");
  out += "," + (chart.FortunePresent ? CsvNumber(chart.Position[engine::kPartOfFortune]) : "");
  // The cusps are taken straight from the record's own numbers, not from the chart.
  for (int k = 1; k <= 12; ++k) out += "," + CsvNumber(record.Number(fields::HouseCusp(k)));
  // Records written before these fields existed hold zero bytes there.
  auto optionalText = [&](Field field, bool cut) {
    const std::string text = record.Text(field);
    // A zero first byte marks a field that was never filled, and it is exported as empty.
    if (text[0] == '\0') return std::string();
    return TrimRight(cut ? CutBeforeDoubleSpace(text) : text);
  };
  shell::Settings settings;
  settings.houseSystemName.clear();
  settings.zodiacName.clear();
  LoadCuspsAndTexts(record, chart, settings);
  out += "," + CsvText(optionalText(fields::kHouseSystemName, true)) + "," +
         CsvText(optionalText(fields::kZodiacName, false)) + "," + CsvNumber(chart.DeltaDegMin) +
         "," + CsvText(TrimRight(record.Text(fields::kRemarks))) + "\n";
  return out;
}

// The chart and settings are made anew for each record, so that nothing from one record can appear
// in the next. The list writer is shared across the records, as it builds the pieces of one
// document.
std::string JsonItem(std::size_t n, const ChartRecord& record, chart::JsonListWriter& list) {
  chart::ChartData chart;
  chart.SavedChartMode = 1;
  chart.ChartSlot = 0;
  // The record's own house-system and zodiac names; empty in records older than them.
  shell::Settings settings;
  settings.houseSystemName.clear();
  settings.zodiacName.clear();
  LoadChartFromRecord(record, chart, settings);
  return list.Item(chart::SavedChartObject(chart, settings, static_cast<int>(n)));
}

}  // namespace

// Hands the export to write in pieces, in order: the header first for CSV, the closing piece last
// for JSON. The bytes must stay unchanged until it returns. Leftover bytes shorter than a record
// are ignored.
void WriteExport(const std::string& bytes, bool json,
                 const std::function<void(std::string_view)>& write) {
  chart::JsonListWriter list("charts");
  if (!json) write(CsvHeader());
  const std::size_t count = bytes.size() / kRecordLength;
  for (std::size_t n = 1; n <= count; ++n) {
    const ChartRecord record(bytes.substr((n - 1) * kRecordLength, kRecordLength));
    // Skipped records still count, so the exported number is the place in the file: with record 2
    // empty, the output runs 1, 3. It is the number that db show accepts.
    if (IsEmptyRecord(record)) continue;
    write(json ? JsonItem(n, record, list) : CsvRow(n, record));
  }
  if (json) write(list.End());
}

// Goes through WriteExport, so the text equals what the command streams, but here the whole
// document is held in memory.
std::string ExportCsv(const std::string& bytes) {
  std::string out;
  WriteExport(bytes, false, [&](std::string_view text) { out += text; });
  return out;
}

std::string ExportJson(const std::string& bytes) {
  std::string out;
  WriteExport(bytes, true, [&](std::string_view text) { out += text; });
  return out;
}

int RunDbCommand(const std::vector<std::string>& args, const std::string&,
                 const RowResolver& resolver, const ShownChartOptions& shown) {
  constexpr const char* kVerbs = "list, show, export, import or recover";
  if (args.empty()) {
    platform::StandardError() << shell::UsageErrorLine(
        "db", std::string("missing the command (") + kVerbs + ")");
    return app::kExitBadArguments;
  }
  const std::string& verb = args[0];
  // Import leaves before the option parsing below, so its arguments reach RunImport just as they
  // were given.
  if (verb == "import") return RunImport({args.begin() + 1, args.end()}, resolver);
  if (verb != "list" && verb != "show" && verb != "export" && verb != "recover") {
    platform::StandardError() << shell::UsageErrorLine(
        "db", "unknown command '" + verb + "' (expected " + kVerbs + ")");
    return app::kExitBadArguments;
  }
  std::string custom;
  chart::ChartChoices choices;
  bool json = false;
  bool discard = false;
  std::vector<std::string> rest;
  try {
    std::set<std::string> valued, flags;
    // The accepted options depend on the verb: the chart options, with those added by the caller,
    // go with show alone, --discard with recover, and --json with the others.
    if (verb == "show") {
      valued.insert("--custom");
      valued.insert({"--houses", "--polar-fallback"});
      valued.insert(shown.valued.begin(), shown.valued.end());
    }
    flags.insert(verb == "recover" ? "--discard" : "--json");
    const shell::ParsedArguments parsed =
        shell::ParseArguments({args.begin() + 1, args.end()}, valued, flags);
    // Called inside the try block, so a UsageError it throws is reported like the command's own.
    if (verb == "show" && shown.check) shown.check(parsed);
    rest = parsed.positional;
    const std::size_t wanted = verb == "show" ? 1 : 0;
    if (rest.size() < wanted) throw shell::UsageError{"missing record number N"};
    // Since wanted is also the index of the first surplus word, "show 5 7" names 7 and "list 5"
    // names 5.
    if (rest.size() > wanted) throw shell::UsageError{"unexpected argument '" + rest[wanted] + "'"};
    if (parsed.Has("--custom")) custom = parsed.values.at("--custom");
    if (verb == "show") choices = chart::ChartChoicesFromArguments(parsed);
    json = parsed.Flag("--json");
    discard = parsed.Flag("--discard");
  } catch (const shell::UsageError& error) {
    platform::StandardError() << shell::UsageErrorLine("db " + verb, error.message);
    return app::kExitBadArguments;
  }
  // Leaves before WithDatabaseHeld because Recover takes the exclusive lock itself and must not
  // run inside a read hold.
  if (verb == "recover") return Recover(discard);
  // The report is made while the database is held and printed after, so that a slow reader
  // of the output keeps no one waiting.
  std::string out;
  chart::ChartData chart;
  shell::Settings settings;
  const int status = WithDatabaseHeld(kCommand, [&] {
    if (verb == "list") return List(json, out);
    if (verb == "show") return Show(rest[0], custom, choices, json, out, chart, settings);
    return ReadForExport(out);
  });
  if (verb == "export") {
    // Nothing is written after a failed read, not even the CSV header, so a failure does not look
    // like an empty export.
    if (status == app::kExitOk) WriteExport(out, json, shell::WriteStandardOutput);
    return status;
  }
  // List and Show fill out only as their last step, so after a failure it is still empty and no
  // partial report appears.
  shell::WriteStandardOutput(out);
  // Runs after the hold has ended and the report is written, and its result becomes the exit
  // status of the command.
  if (status == app::kExitOk && verb == "show" && shown.use) return shown.use(chart, settings);
  return status;
}

}  // namespace celestra::app
