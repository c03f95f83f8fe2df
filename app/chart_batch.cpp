#include "app/chart_batch.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <vector>

#include "app/chart_choice_arguments.hpp"
#include "app/chart_maker.hpp"
#include "app/command_line.hpp"
#include "app/exit_status.hpp"
#include "app/picture_options.hpp"
#include "app/row_resolution.hpp"
#include "base/failure.hpp"
#include "database/import_rows.hpp"
#include "database/row_errors.hpp"
#include "platform/checked_files.hpp"
#include "platform/program_text.hpp"
#include "platform/standard_streams.hpp"
#include "shell/failure_handler.hpp"
#include "shell/output.hpp"

namespace celestra::app {
namespace {

constexpr const char* kCommand = "celestra chart";
// Output is written in pieces of about this size.
constexpr std::size_t kOutputPiece = 1 << 16;

// The row fields and the options they stand for.
const std::pair<const char*, const char*> kFieldOptions[] = {
    {"date", "--date"},      {"time", "--time"},    {"ampm", "--ampm"},   {"zone", "--zone"},
    {"longitude", "--long"}, {"latitude", "--lat"}, {"place", "--place"}, {"pick", "--pick"},
    {"tz", "--tz"},          {"fold", "--fold"}};

// The chart of one row as its output, or why there is none.
std::string RowChart(const database::ImportRow& row, const ChartOutput& output,
                     std::string& problem, std::vector<std::string>& notes) {
  auto made = std::make_unique<MadeChart>();
  try {
    PrepareChart(BirthOptionsOfRow(row.values), output, *made);
    if (!made->nameNote.empty()) notes.push_back(made->nameNote);
    // How a place was chosen is said as a single run says it, unless --quiet.
    if (!made->resolved.placeNote.empty() && !output.quiet)
      notes.push_back(InColumns(made->resolved.placeNote));
    CalculateChart(output, *made);
    if (std::string polar = PolarFallbackNote(made->chart); !polar.empty())
      notes.push_back(std::move(polar));
  } catch (const UsageError& error) {
    problem = InColumns(error.message);
    return "";
  } catch (const DataError& error) {
    problem = error.message;
    return "";
  } catch (const Failure& failure) {
    // The message's first line, without the error line number that follows it.
    const std::string message = shell::CalculationFailureMessage(failure);
    problem = message.substr(0, message.find('\n'));
    return "";
  }
  // The row's sex and remarks, as the chart object's birth data hold them: taken into the
  // program's character set as the import takes them (refused, or said when written otherwise).
  for (const auto& [field, target] : {std::pair{"sex", &made->chart.birth.Sex},
                                      std::pair{"remarks", &made->chart.birth.Remarks}}) {
    auto it = row.values.find(field);
    if (it == row.values.end()) continue;
    const platform::ProgramText text =
        platform::ToProgramText(it->second, std::string("the ") + field, output.strictNames);
    if (!text.problem.empty()) {
      problem = text.problem;
      return "";
    }
    if (text.WrittenOtherwise())
      notes.push_back(platform::WrittenOtherwiseNote(field, it->second, text));
    *target = text.text;
  }
  return output.json ? MadeChartJson(*made, output, true) : MadeChartText(*made, output);
}

}  // namespace

ParsedArguments BirthOptionsOfRow(const std::map<std::string, std::string>& fields) {
  ParsedArguments options;
  // The blanks around a value are dropped, as the dialogue's line input drops them; an empty
  // value gives nothing, so that a column of places can stand beside typed ones.
  auto given = [&](const char* field) {
    auto it = fields.find(field);
    if (it == fields.end()) return std::string();
    const std::size_t start = it->second.find_first_not_of(' ');
    if (start == std::string::npos) return std::string();
    return it->second.substr(start, it->second.find_last_not_of(' ') - start + 1);
  };
  for (const auto& [field, option] : kFieldOptions)
    if (std::string value = given(field); !value.empty()) options.values[option] = value;
  const std::string first = given("firstName");
  const std::string last = given("lastName");
  if (!first.empty() || !last.empty())
    options.values["--name"] = last.empty() ? first : first + " " + last;
  return options;
}

int RunChartBatch(const ParsedArguments& parsed) {
  const std::string source = parsed.values.at("--batch");
  ChartOutput output;
  try {
    for (const auto& option : ChartBirthOptions())
      if (parsed.Has(option))
        throw UsageError{option + " does not go with --batch (the rows give the birth data)"};
    std::set<std::string> alone = PictureOptionNames(true);
    alone.insert({"--save", "--sex", "--remarks"});
    for (const std::string& option : alone)
      if (parsed.Has(option) || parsed.Flag(option))
        throw UsageError{option + " does not go with --batch"};
    if (source.empty()) throw UsageError{"--batch needs a file (- reads standard input)"};
    output = ChartOutputFrom(parsed);
  } catch (const UsageError& error) {
    return ReportUsageError("chart", error.message);
  }

  const long limit = static_cast<long>(database::kImportTextLimit);
  platform::CheckedFile input{STDIN_FILENO};
  if (source != "-")
    input = platform::OpenChecked(source, O_RDONLY, platform::Devices::kRefused, limit);
  if (input.problem != platform::FileProblem::kNone) {
    platform::StandardError() << kCommand << ": cannot read "
                              << (source == "-" ? "standard input" : source) << ": "
                              << platform::FileProblemText(input.problem, input.err, limit) << "\n";
    return kExitMissingData;
  }
  // Closes the file named (standard input stays).
  const std::unique_ptr<int, void (*)(int*)> closer(source == "-" ? nullptr : &input.fd,
                                                    [](int* fd) { ::close(*fd); });
  database::RowText text(input.fd);
  database::RowErrors errors(kCommand, platform::StandardError());
  std::size_t rows = 0;
  std::set<std::string> notesSaid;
  std::string out;
  // What was made so far is written before an error is said, so that the output keeps up with
  // the errors, and else in pieces.
  auto flush = [&] {
    shell::WriteStandardOutput(out);
    out.clear();
  };
  const database::RowSink sink{[&](database::ImportRow&& row) {
                                 ++rows;
                                 std::string problem;
                                 std::vector<std::string> notes;
                                 const std::string chart = RowChart(row, output, problem, notes);
                                 // Each note once: a batch of one place's charts would say it on
                                 // every row.
                                 for (const std::string& note : notes)
                                   if (notesSaid.insert(note).second)
                                     platform::StandardError() << kCommand << ": line " << row.line
                                                               << ": " << note << "\n";
                                 if (!problem.empty()) {
                                   flush();
                                   errors.Add({row.line, problem});
                                   return;
                                 }
                                 out += chart;
                                 if (out.size() >= kOutputPiece) flush();
                               },
                               [&](database::RejectedRow&& row) {
                                 ++rows;
                                 flush();
                                 errors.Add(row);
                               }};
  const std::string problem = database::ReadRows(text, sink);
  flush();
  errors.Finish(rows);
  if (!problem.empty()) {
    platform::StandardError() << kCommand << ": " << (source == "-" ? "" : source + ": ") << problem
                              << "\n";
    // A text that could not be read to its end is missing data; one that is not rows, bad data.
    return text.tooLong() || text.readError() != 0 ? kExitMissingData : kExitBadArguments;
  }
  return errors.count() == 0 ? kExitOk : kExitBadArguments;
}

}  // namespace celestra::app
