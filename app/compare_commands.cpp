/*
 * Runs the commands that compare saved charts: two with each other, or many in a search for
 * compatible pairs. Both check their arguments first, then copy the whole chart file into memory
 * while the database is held, and do the slow work on that copy with the database free again. The
 * comparison loads its two records into the two slots of one chart and prints the listing built
 * from it. The search decodes every record once and passes a listener to the search engine; the
 * listener writes each pair as it is found and can end the search when output fails. Shards cut a
 * search into parts whose reports are joined later.
 */
#include "app/compare_commands.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "app/birth_arguments.hpp"
#include "app/command_line.hpp"
#include "app/composite_command.hpp"
#include "app/db_command.hpp"
#include "app/exit_status.hpp"
#include "app/picture_options.hpp"
#include "app/search_merge.hpp"
#include "app/search_shards.hpp"
#include "chart/aspect_table.hpp"
#include "chart/chart_json.hpp"
#include "compare/compatibility_search.hpp"
#include "database/chart_file.hpp"
#include "listings/comparison_listing.hpp"
#include "platform/cp437.hpp"
#include "platform/progress_meter.hpp"
#include "platform/standard_streams.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"

namespace celestra::app {
namespace {

// The whole chart file, read while the database is held; nothing, after a message, when it
// cannot be read.
std::optional<std::string> ReadChartFile(const std::string& command) {
  // The status covers both a database that cannot be held and a file that cannot be read. The
  // callers need not tell them apart: they return the missing-data status for either.
  std::string bytes;
  const int status = WithDatabaseHeld(command, [&] {
    return ReadDatabaseFile(command, database::kChartFileName, bytes) ? kExitOk : kExitMissingData;
  });
  if (status != 0) return std::nullopt;
  return bytes;
}

// Records have a fixed length. The division drops an incomplete record at the end of the file, so
// its number counts as beyond the file.
std::int32_t RecordCount(const std::string& bytes) {
  return static_cast<std::int32_t>(bytes.size() / database::kRecordLength);
}

// Record numbers start at 1, so record 1 is at byte 0 and record 3 at twice the record length. `n`
// must lie in 1 to RecordCount: substr throws when the start is past the end of the bytes.
database::ChartRecord RecordAt(const std::string& bytes, std::int32_t n) {
  return database::ChartRecord(bytes.substr(
      static_cast<std::size_t>(n - 1) * database::kRecordLength, database::kRecordLength));
}

// The range is tested before the cast because converting a double that does not fit an int32 is
// undefined. Empty text is refused by a test of its own.
std::int32_t WholeNumber(const std::string& text, const std::string& what) {
  double value = 0;
  if (!shell::ParseNumber(text, value) || text.empty() || !shell::IsInt32(value))
    throw UsageError{"bad value for " + what + ": '" + text + "' (expected a whole number)"};
  return static_cast<std::int32_t>(value);
}

// "FROM-TO" birth-year limits; either side may be left empty for no limit.
void YearRange(const ParsedArguments& parsed, const std::string& name, std::int32_t& oldest,
               std::int32_t& youngest) {
  // An option that was not given leaves both limits as the criteria set them.
  auto it = parsed.values.find(name);
  if (it == parsed.values.end()) return;
  const std::string& text = it->second;
  const std::size_t dash = text.find('-', 1);
  if (dash == std::string::npos)
    throw UsageError{"bad value for " + name + ": '" + text + "' (expected FROM-TO)"};
  const std::string from = text.substr(0, dash);
  const std::string to = text.substr(dash + 1);
  oldest = from.empty() ? 0 : WholeNumber(from, name);
  // Nothing after the dash is stored as 0: "1950-" gives 1950 and 0, while "1950-1960" gives both
  // years.
  youngest = to.empty() ? 0 : WholeNumber(to, name);
}

// Keeps the numbers in the order typed, duplicates included. An empty item, as in "3,,7" or after
// a last comma, reaches WholeNumber as empty text and is refused.
std::vector<std::int32_t> RecordList(const std::string& text) {
  std::vector<std::int32_t> records;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // For the last item `comma` is npos and the length becomes a huge number, which substr cuts to
    // the end of the text.
    records.push_back(WholeNumber(text.substr(start, comma - start), "--records"));
    if (comma == std::string::npos) return records;
    start = comma + 1;
  }
}

// Reports are made in the PC character set and are converted only here, on their way out.
void PrintReport(const std::string& cp437) {
  shell::WriteStandardOutput(shell::ReportTextForStdout(cp437));
}

// A search may be cut into at most this many shards.
constexpr std::int32_t kMaxShards = 1000000;

// Used by the comparison and by the search, so that the indexes have the same keys in both
// documents.
chart::Json IndexesJson(const compare::CommunicationIndexes& indexes) {
  return chart::Json{{"harmonious", chart::JsonNumber(indexes.harmoniousIndex)},
                     {"inharmonious", chart::JsonNumber(indexes.inharmoniousIndex)},
                     {"compatibility", chart::JsonNumber(indexes.compatibilityIndex)},
                     {"total", chart::JsonNumber(indexes.totalIndex)}};
}

// "applying", "separating", "partile", or null when the listing leaves the direction open.
chart::Json DirectionName(const std::string& word) {
  // The name may stand anywhere in the word, so blanks around it do not matter. The first letter
  // is lowered by its distance from 'A', which gives "applying" for "Applying"; nullptr becomes
  // the JSON null.
  for (const char* name : {"Applying", "Separating", "Partile"})
    if (word.find(name) != std::string::npos) {
      std::string lower = name;
      lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
      return lower;
    }
  return nullptr;
}

// A saved chart as the comparison reads it: its record number, name and birth data.
chart::Json ChartRef(std::int32_t record, const chart::BirthData& birth) {
  return chart::Json{
      {"record", record}, {"name", chart::NameJson(birth)}, {"birth", chart::BirthJson(birth)}};
}

// The comparison as data: the two charts, each line's points, aspect, separation, orb and its
// value or direction, and the four indexes (not in the transits reading, which has none).
chart::Json ComparisonJson(std::int32_t first, const chart::BirthData& firstBirth,
                           std::int32_t second, const chart::BirthData& secondBirth,
                           chart::ChartData& chart, const shell::Settings& settings,
                           listings::ComparisonMode mode) {
  // The text is made first: it sets the point counts the listing walks.
  listings::ComparisonHardcopyText(chart, settings, mode);
  const listings::ComparisonListing listing =
      listings::BuildComparisonListing(chart, settings, mode);
  // Decides which of two keys a line carries, `direction` for transits or `value` for synastry,
  // and whether the indexes are filled.
  const bool transits = mode == listings::ComparisonMode::kTransits;
  chart::Json lines = chart::Json::array();
  for (const listings::ComparisonLine& line : listing.lines) {
    const chart::Aspect& aspect = chart::Aspects().Entry(line.aspect);
    chart::Json item{{"point2", chart::PointJson(line.point2)},
                     {"point1", chart::PointJson(line.point1)},
                     {"aspect", aspect.abbreviation},
                     {"aspectAngle", aspect.angle},
                     {"separation", chart::JsonNumber(line.separation)},
                     {"orb", chart::JsonNumber(line.orbDegrees)}};
    if (transits) {
      item["direction"] = DirectionName(line.direction);
    } else {
      item["value"] = chart::JsonNumber(line.value);
    }
    item["text"] = chart::JsonText(line.text);
    lines.push_back(std::move(item));
  }
  chart::Json out{{"mode", transits ? "transits" : "synastry"},
                  {"chart1", ChartRef(first, firstBirth)},
                  {"chart2", ChartRef(second, secondBirth)},
                  {"lines", std::move(lines)}};
  // A default Json is null, so the key is present in both modes and a reader need not test for it.
  out["indexes"] = transits ? chart::Json() : IndexesJson(listing.indexes);
  return out;
}

// Record numbers index `records` directly, and slot 0 belongs to no record: with 5 records the
// size is 6, and 1 to 5 are found. A number outside that range, which --records may hold since it
// is typed before the file is read, keeps its number and takes its other fields from an empty
// record.
chart::Json SearchRecordRef(const std::vector<compare::SearchRecord>& records, std::int32_t n) {
  static const compare::SearchRecord beyondTheFile;
  const compare::SearchRecord& record = n >= 1 && static_cast<std::size_t>(n) < records.size()
                                            ? records[static_cast<std::size_t>(n)]
                                            : beyondTheFile;
  return chart::Json{{"record", n},
                     {"name", chart::JsonText(record.firstName + " " + record.lastName)},
                     {"sex", chart::JsonText(record.sexField)},
                     {"birthDate", chart::JsonText(record.dateText)}};
}

// The compatible pairs as data, in report order: each pair with its four indexes and its
// three strongest aspects, written as it comes (a search of a large file finds very many).
// A shard's report leads with its header.
void PrintSearchJson(const std::vector<compare::SearchRecord>& records,
                     const compare::SearchSelection& selection,
                     const compare::CompatibilityCriteria& criteria,
                     const compare::ComparisonSwitches& switches, int threads,
                     const std::function<void(const compare::SearchProgress&)>& progress,
                     const std::optional<ShardHeader>& shard) {
  // Bridges the search and standard output. The search calls Match for each pair and Stop to ask
  // whether to go on; a failed write is kept in `failed` instead of being thrown through the
  // search. The records are held by reference, so they must outlive the run.
  struct Collect : compare::SearchListener {
    const std::vector<compare::SearchRecord>& records;
    std::function<void(const compare::SearchProgress&)> progress;
    chart::JsonListWriter writer;
    std::optional<shell::StandardOutputFailed> failed;
    Collect(const std::vector<compare::SearchRecord>& r, const std::optional<ShardHeader>& shard)
        : records(r),
          writer(shard ? chart::JsonListWriter("pairs", ShardJsonLead(*shard))
                       : chart::JsonListWriter("pairs")) {}
    void Match(const compare::SearchMatch& match) override {
      // After a failure nothing more is written, even if the search still delivers pairs before
      // its next check.
      if (failed) return;
      chart::Json strongest = chart::Json::array();
      for (const compare::ScoredAspect& aspect : match.strongest.slots) {
        // A slot without an aspect has a number below 1. It is left out, so a pair can list fewer
        // aspects than there are slots.
        if (aspect.aspect < 1) continue;
        strongest.push_back(
            chart::Json{{"point2", chart::PointJson(aspect.point2)},
                        {"point1", chart::PointJson(aspect.point1)},
                        {"aspect", chart::Aspects().Entry(aspect.aspect).abbreviation},
                        {"separation", chart::JsonNumber(aspect.separation)},
                        {"orb", chart::JsonNumber(aspect.orb)},
                        {"value", chart::JsonNumber(aspect.score)}});
      }
      const std::string text =
          writer.Item(chart::Json{{"primary", SearchRecordRef(records, match.primary)},
                                  {"secondary", SearchRecordRef(records, match.secondary)},
                                  {"number", match.number},
                                  {"indexes", IndexesJson(match.indexes)},
                                  {"strongestAspects", std::move(strongest)}});
      // A failed write ends the search at its next check and is reported after it.
      try {
        shell::WriteStandardOutput(text);
      } catch (const shell::StandardOutputFailed& error) {
        failed = error;
      }
    }
    bool Stop(const compare::SearchProgress& where) override {
      // The function is empty when progress is not to be shown, and calling an empty std::function
      // would throw.
      if (progress) progress(where);
      return failed.has_value();
    }
  } collect(records, shard);
  collect.progress = progress;
  compare::RunCompatibilitySearch(records, selection, criteria, switches, collect, threads);
  // The kept failure is thrown again once the search has returned. It comes before End, so the
  // closing text is not sent to an output that has already failed.
  if (collect.failed) throw *collect.failed;
  // Written for a search without a single match too, as the document still has to be closed.
  shell::WriteStandardOutput(collect.writer.End());
}

// The report as text, written entry by entry in report order while the search runs, so that
// it is never held whole and the search ends soon after standard output fails (its reader
// gone). A shard's report leads with its header line.
void PrintSearchText(const std::vector<compare::SearchRecord>& records,
                     const compare::SearchSelection& selection,
                     const compare::CompatibilityCriteria& criteria,
                     const compare::ComparisonSwitches& switches, int threads,
                     const std::function<void(const compare::SearchProgress&)>& progress,
                     const std::optional<ShardHeader>& shard) {
  // The same scheme as the listener of the JSON report: keep the first failure, stop writing, and
  // let Stop end the search. Here the pair arrives as finished text in `entry` and needs only the
  // change of character set.
  struct Write : compare::SearchListener {
    std::function<void(const compare::SearchProgress&)> progress;
    std::optional<shell::StandardOutputFailed> failed;
    void Match(const compare::SearchMatch& match) override {
      if (failed) return;
      try {
        shell::WriteStandardOutput(shell::ReportTextForStdout(match.entry));
      } catch (const shell::StandardOutputFailed& error) {
        failed = error;
      }
    }
    bool Stop(const compare::SearchProgress& where) override {
      if (progress) progress(where);
      return failed.has_value();
    }
  } write;
  write.progress = progress;
  // Must come before the run, because the first pairs are written while the search is still going.
  if (shard) shell::WriteStandardOutput(ShardHeaderLine(*shard) + "\n");
  compare::RunCompatibilitySearch(records, selection, criteria, switches, write, threads);
  if (write.failed) throw *write.failed;
}

}  // namespace

// Returns the exit status. Usage errors are reported inside; a failure of standard output is not
// caught here and passes to the caller.
int RunCompareCommand(const std::vector<std::string>& args, const std::string&) {
  // Comes before the parsing below, whose list of flags has no --composite or --davison and would
  // refuse them.
  if (AsksForDerivedComparison(args)) return RunDerivedComparison(args);
  std::int32_t first = 0;
  std::int32_t second = 0;
  auto mode = listings::ComparisonMode::kSynastry;
  bool json = false;
  shell::Settings settings;
  PictureRequest wheel;
  try {
    std::set<std::string> valued = PictureOptionNames(false);
    valued.insert("--custom");
    auto parsed = ParseArguments(args, valued, {"--synastry", "--transits", "--json"});
    if (parsed.positional.size() != 2)
      throw UsageError{"expected two record numbers, the first chart and the one compared"};
    first = WholeNumber(parsed.positional[0], "the first record");
    second = WholeNumber(parsed.positional[1], "the second record");
    // Synastry is the default, so --synastry changes nothing by itself and matters only for this
    // conflict.
    if (parsed.flags.count("--synastry") != 0 && parsed.flags.count("--transits") != 0)
      throw UsageError{"--synastry and --transits exclude each other"};
    if (parsed.flags.count("--transits") != 0) mode = listings::ComparisonMode::kTransits;
    json = parsed.flags.count("--json") != 0;
    settings = SettingsFromArguments(parsed);
    wheel = PictureRequestFrom(parsed, "--wheel", false);
  } catch (const UsageError& error) {
    return ReportUsageError("compare", error.message);
  }
  const auto bytes = ReadChartFile("celestra compare");
  if (!bytes) return kExitMissingData;
  auto chart = std::make_unique<chart::ChartData>();
  chart->SavedChartMode = 1;
  int slot = 0;
  // Filled after each load, because the shared chart has a single `birth` that the second load
  // replaces.
  std::array<chart::BirthData, 2> births;
  // Each chart whole, for the bi-wheel: chart A inside, B outside.
  std::array<std::unique_ptr<chart::ChartData>, 2> whole;
  // The first record goes to slot 0 and the second to slot 1, so the order typed decides which
  // chart is chart A. The same number twice is accepted and compares a chart with itself.
  for (std::int32_t n : {first, second}) {
    // The range test must stand first: it keeps RecordAt from being asked for a record outside the
    // file. Records with a blank head or with numbers that cannot be shown are refused with the
    // same message.
    const bool saved = n >= 1 && n <= RecordCount(*bytes) &&
                       !database::IsBlankHead(RecordAt(*bytes, n)) &&
                       database::HasShowableNumbers(RecordAt(*bytes, n));
    if (!saved) {
      platform::StandardError() << "celestra compare: record " << n << " is not a saved chart\n";
      return kExitMissingData;
    }
    // The slot is set before the load and counted up at once, which is why the arrays below are
    // indexed with slot - 1.
    chart->ChartSlot = slot++;
    database::LoadChartFromRecord(RecordAt(*bytes, n), *chart, settings);
    births[static_cast<std::size_t>(slot - 1)] = chart->birth;
    // The shared chart holds both charts side by side, while the bi-wheel needs each one by
    // itself. The record is loaded a second time only when a picture was asked for.
    if (wheel.Wanted()) {
      auto& one = whole[static_cast<std::size_t>(slot - 1)];
      one = std::make_unique<chart::ChartData>();
      one->SavedChartMode = 1;
      database::LoadChartFromRecord(RecordAt(*bytes, n), *one, settings);
    }
  }
  // A saved chart keeps no motion values, but its retrograde marks give their direction; the
  // Sun, the Moon and the angles always move forward.
  for (int i = 1; i <= 12; ++i)
    chart->MotionIndicator[static_cast<std::size_t>(i)] =
        chart->RetroMark[static_cast<std::size_t>(i)] == " R" ? -1.0f : 1.0f;
  // The picture is written before the listing. If it fails, the command ends with its status and
  // prints no listing.
  if (wheel.Wanted()) {
    // The names and dates of both charts (the inner first) fit in the bi-wheel's centre.
    std::vector<std::string> centre;
    // At most two lines are taken from each birth, so the centre holds no more than four. The
    // minimum guards against a birth with fewer lines, where a fixed 2 would run past the end.
    for (const auto& birth : births) {
      const std::vector<std::string> lines = graphics::BirthLines(birth);
      centre.insert(centre.end(), lines.begin(),
                    lines.begin() + std::min<long>(2, std::ssize(lines)));
    }
    const int status =
        WriteBiWheel("celestra compare", wheel, *whole[0], *whole[1], *chart, settings,
                     mode == listings::ComparisonMode::kTransits, std::move(centre));
    if (status != kExitOk) return status;
  }
  if (json) {
    shell::WriteStandardOutput(chart::JsonDocument(
        ComparisonJson(first, births[0], second, births[1], *chart, settings, mode)));
  } else {
    PrintReport(listings::ComparisonHardcopyText(*chart, settings, mode));
  }
  return kExitOk;
}

namespace {

// celestra search --merge [--json] FILE...: the shard reports joined; no other option goes
// with it.
int RunSearchMerge(const std::vector<std::string>& args) {
  // No option with a value is accepted here, so a search option beside --merge is an error, and
  // the text added to each message says what is allowed.
  std::vector<std::string> files;
  bool json = false;
  try {
    const auto parsed = ParseArguments(args, {}, {"--merge", "--json"});
    if (parsed.positional.empty()) throw UsageError{"--merge needs the shard reports' files"};
    files = parsed.positional;
    json = parsed.flags.count("--json") != 0;
  } catch (const UsageError& error) {
    return ReportUsageError("search",
                            error.message + " (--merge takes only --json and file names)");
  }
  // The joining functions print the result themselves and return the exit status.
  return json ? MergeJsonShardReports(files) : MergeShardReports(files);
}

// "I/N": shard I of N, 1 <= I <= N.
void ShardArgument(const std::string& text, compare::SearchSelection& selection) {
  // "2/8" gives shard 2 of 8. Text without a slash is refused here, and a part that is not a
  // number by WholeNumber.
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos)
    throw UsageError{"bad value for --shard: '" + text + "' (expected I/N)"};
  selection.shard = WholeNumber(text.substr(0, slash), "--shard");
  selection.shards = WholeNumber(text.substr(slash + 1), "--shard");
  // The upper bound on the number of shards also keeps the products of the later division into
  // parts small enough for 64 bits.
  if (selection.shards < 1 || selection.shards > kMaxShards || selection.shard < 1 ||
      selection.shard > selection.shards)
    throw UsageError{"bad value for --shard: '" + text +
                     "' (expected I/N with 1 <= I <= N <= " + std::to_string(kMaxShards) + ")"};
}

}  // namespace

int RunSearchCommand(const std::vector<std::string>& args, const std::string&) {
  // Looked for anywhere among the words, since --merge changes what all the others mean: plain
  // words are then file names, which the search itself refuses.
  if (std::find(args.begin(), args.end(), "--merge") != args.end()) return RunSearchMerge(args);
  compare::SearchSelection selection;
  compare::CompatibilityCriteria criteria;
  shell::Settings settings;
  // Stays 0 when --threads is absent and so leaves the number to the search; a typed 0 is refused
  // below.
  int threads = 0;
  bool json = false;
  bool quiet = false;
  bool sharded = false;
  try {
    auto parsed = ParseArguments(
        args,
        {"--records", "--male-years", "--female-years", "--min-harmonious", "--min-total",
         "--min-compat", "--custom", "--threads", "--shard"},
        {"--all", "--among", "--against-all", "--opposite-sex", "--json", "--quiet"});
    if (!parsed.positional.empty())
      throw UsageError{"unexpected argument '" + parsed.positional[0] + "'"};
    const bool all = parsed.flags.count("--all") != 0;
    const bool among = parsed.flags.count("--among") != 0;
    const bool against = parsed.flags.count("--against-all") != 0;
    // Equal means both given or neither given, so one test covers the two mistakes. The test of
    // `among` and `against` below works the same way.
    if (all == parsed.Has("--records")) throw UsageError{"give either --all or --records"};
    if (all && (among || against)) throw UsageError{"--among and --against-all go with --records"};
    if (!all && among == against) throw UsageError{"--records needs --among or --against-all"};
    if (!all) {
      selection.records = RecordList(parsed.values["--records"]);
      if (selection.records.size() > 100)
        throw UsageError{"--records takes at most 100 record numbers"};
      // Only the lower bound can be tested here, because the file has not been read and its number
      // of records is not known yet.
      for (std::int32_t n : selection.records)
        if (n < 1) throw UsageError{"bad record number " + std::to_string(n) + " in --records"};
      // With --all the pairing is not touched and keeps the default of SearchSelection, which the
      // progress count below expects to be kAll.
      selection.pairing =
          among ? compare::Pairing::kAmongSelected : compare::Pairing::kAgainstDatabase;
    }
    criteria.oppositeSexOnly = parsed.flags.count("--opposite-sex") != 0 ? "Y" : "N";
    YearRange(parsed, "--male-years", criteria.maleOldestYear, criteria.maleYoungestYear);
    YearRange(parsed, "--female-years", criteria.femaleOldestYear, criteria.femaleYoungestYear);
    if (parsed.Has("--min-harmonious"))
      criteria.minHarmonious = WholeNumber(parsed.values["--min-harmonious"], "--min-harmonious");
    if (parsed.Has("--min-total"))
      criteria.minTotal = WholeNumber(parsed.values["--min-total"], "--min-total");
    // The compatibility index is compared as a number with a fraction, so its limit is not read by
    // WholeNumber as the other two are.
    if (parsed.Has("--min-compat"))
      criteria.minCompatibility = NumberArgument(parsed, "--min-compat");
    // Kept apart from the number of shards: "--shard 1/1" covers the whole search and must still
    // write a shard's header.
    sharded = parsed.Has("--shard");
    if (sharded) ShardArgument(parsed.values["--shard"], selection);
    if (parsed.Has("--threads")) {
      threads = WholeNumber(parsed.values["--threads"], "--threads");
      if (threads < 1) throw UsageError{"--threads needs at least 1"};
    }
    json = parsed.flags.count("--json") != 0;
    settings = SettingsFromArguments(parsed);
    quiet = parsed.flags.count("--quiet") != 0;
  } catch (const UsageError& error) {
    return ReportUsageError("search", error.message);
  }
  const auto bytes = ReadChartFile("celestra search");
  if (!bytes) return kExitMissingData;
  const std::int32_t count = RecordCount(*bytes);
  // One more than the records, so that a record's number is its index. An empty file gives just
  // the unused slot 0, and the search runs over nothing.
  std::vector<compare::SearchRecord> records(static_cast<std::size_t>(count) + 1);
  for (std::int32_t n = 1; n <= count; ++n)
    records[static_cast<std::size_t>(n)] = compare::DecodeSearchRecord(RecordAt(*bytes, n));
  // Progress counts comparisons: each primary of this run (its shard's part), in the order the
  // report takes them, against the records of the file.
  std::vector<std::int32_t> order = selection.records;
  // Here `order` is still empty, because --all excludes --records, so it becomes 1 to `count`.
  if (selection.pairing == compare::Pairing::kAll)
    for (std::int32_t n = 1; n <= count; ++n) order.push_back(n);
  // This cut serves the progress count only; the search gets the shard through `selection`. The
  // two must agree on the part, or the meter would not match the work.
  if (selection.shards > 1) {
    // In 64 bits because the product comes before the division: 2^31 primaries times 1000000
    // shards is about 2 * 10^15, far beyond 32 bits.
    const auto total = static_cast<std::int64_t>(order.size());
    // Each part ends where the next begins, so no primary is lost or taken twice. With 10
    // primaries and 3 shards the bounds are 0, 3, 6 and 10, giving parts of 3, 3 and 4. With more
    // shards than primaries some parts are empty.
    order =
        std::vector<std::int32_t>(order.begin() + total * (selection.shard - 1) / selection.shards,
                                  order.begin() + total * selection.shard / selection.shards);
  }
  const auto perPrimary = static_cast<std::uint64_t>(count);
  auto meter = platform::ProgressMeter::OnStandardError("search", "comparisons",
                                                        order.size() * perPrimary, quiet);
  std::size_t cursor = 0;
  const std::function<void(const compare::SearchProgress&)> progress =
      [&](const compare::SearchProgress& where) {
        // The primaries come in the order of the list, so looking from the last position onwards
        // avoids walking the whole list at every call. A primary that is not found leaves the
        // position as it was.
        auto at = std::find(order.begin() + static_cast<long>(cursor), order.end(), where.primary);
        if (at != order.end()) cursor = static_cast<std::size_t>(at - order.begin());
        // Finished primaries count in full and the current one by its secondary: with 100 records,
        // the second primary at secondary 25 gives 1 * 100 + 25 = 125. A negative secondary is
        // raised to 0 before the cast to unsigned, and the share is held to one primary's worth.
        meter.Update(cursor * perPrimary +
                     std::min<std::uint64_t>(
                         static_cast<std::uint64_t>(std::max(where.secondary, 0)), perPrimary));
      };
  const compare::ComparisonSwitches switches = compare::SwitchesFrom(settings);
  std::optional<ShardHeader> shard;
  // The description is made from the selection, the criteria, the switches and the file's bytes,
  // so it reflects everything here that shapes the result.
  if (sharded)
    shard = ShardHeader{selection.shard, selection.shards,
                        SearchDescription(selection, criteria, switches, *bytes)};
  // The report is written while the search runs: on a terminal the progress would cross it.
  const auto shown = isatty(STDOUT_FILENO) == 1 ? decltype(progress)(nullptr) : progress;
  if (json) {
    PrintSearchJson(records, selection, criteria, switches, threads, shown, shard);
  } else {
    PrintSearchText(records, selection, criteria, switches, threads, shown, shard);
  }
  // Reached only when the report was written in full; a failed standard output leaves the function
  // by its exception before this.
  meter.Finish();
  // A search that finds no pair also counts as a success.
  return kExitOk;
}

}  // namespace celestra::app
