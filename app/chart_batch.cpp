#include "app/chart_batch.hpp"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "app/chart_choice_arguments.hpp"
#include "app/chart_maker.hpp"
#include "app/command_line.hpp"
#include "app/exit_status.hpp"
#include "database/chart_import.hpp"
#include "engine/failure.hpp"
#include "platform/checked_files.hpp"
#include "platform/program_text.hpp"
#include "shell/failure_handler.hpp"
#include "shell/output.hpp"

namespace celestra::app {
namespace {

constexpr const char* kCommand = "celestra chart";
// The rows with errors that are listed one by one; the rest are counted.
constexpr std::size_t kListedErrors = 20;
// Output is written in pieces of about this size.
constexpr std::size_t kOutputPiece = 1 << 16;

// The row fields and the options they stand for.
const std::pair<const char*, const char*> kFieldOptions[] = {
    {"date", "--date"},      {"time", "--time"},    {"ampm", "--ampm"},   {"zone", "--zone"},
    {"longitude", "--long"}, {"latitude", "--lat"}, {"place", "--place"}, {"pick", "--pick"},
    {"tz", "--tz"},          {"fold", "--fold"}};

// The errors of the rows, in the order of the rows: the first ones said, the others counted.
class RowErrors {
 public:
  void Add(int line, const std::string& reason) {
    if (++count_ <= kListedErrors)
      std::cerr << kCommand << ": line " << line << ": " << reason << "\n";
  }
  std::size_t Count() const { return count_; }
  void Summary(std::size_t rows) const {
    if (count_ == 0) return;
    if (count_ > kListedErrors)
      std::cerr << kCommand << ": ... and " << count_ - kListedErrors << " more rows with errors\n";
    std::cerr << kCommand << ": " << rows << (rows == 1 ? " row, " : " rows, ") << rows - count_
              << (rows - count_ == 1 ? " chart, " : " charts, ") << count_
              << (count_ == 1 ? " row" : " rows") << " with errors\n";
  }

 private:
  std::size_t count_ = 0;
};

// The chart of one row as its output, or why there is none.
std::string RowChart(const database::ImportRow& row, const ChartOutput& output,
                     std::string& problem, std::vector<std::string>& notes) {
  auto made = std::make_unique<MadeChart>();
  try {
    PrepareChart(BirthOptionsOfRow(row.values), output, *made);
    if (!made->nameNote.empty()) notes.push_back(made->nameNote);
    CalculateChart(output, *made);
    if (std::string polar = PolarFallbackNote(made->chart); !polar.empty())
      notes.push_back(std::move(polar));
  } catch (const UsageError& error) {
    problem = error.message;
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
  // The row's sex and remarks, as the chart object's birth data hold them.
  for (const auto& [field, target] : {std::pair{"sex", &made->chart.birth.Sex},
                                      std::pair{"remarks", &made->chart.birth.Remarks}}) {
    auto it = row.values.find(field);
    if (it != row.values.end()) *target = platform::ToProgramText(it->second, "", false).text;
  }
  return output.json ? MadeChartJson(*made, output, true) : MadeChartText(*made, output);
}

}  // namespace

ParsedArguments BirthOptionsOfRow(const std::map<std::string, std::string>& fields) {
  ParsedArguments options;
  auto given = [&](const char* field) -> const std::string* {
    auto it = fields.find(field);
    return it == fields.end() || it->second.empty() ? nullptr : &it->second;
  };
  for (const auto& [field, option] : kFieldOptions)
    if (const std::string* value = given(field)) options.values[option] = *value;
  const std::string* first = given("firstName");
  const std::string* last = given("lastName");
  if (first != nullptr || last != nullptr)
    options.values["--name"] = (first ? *first : "") + (last ? " " + *last : "");
  return options;
}

int RunChartBatch(const ParsedArguments& parsed) {
  const std::string source = parsed.values.at("--batch");
  ChartOutput output;
  try {
    for (const auto& option : ChartBirthOptions())
      if (parsed.Has(option))
        throw UsageError{option + " does not go with --batch (the rows give the birth data)"};
    for (const char* option : {"--save", "--wheel", "--sex", "--remarks"})
      if (parsed.Has(option) || parsed.Flag(option))
        throw UsageError{std::string(option) + " does not go with --batch"};
    if (source.empty()) throw UsageError{"--batch needs a file (- reads standard input)"};
    output = ChartOutputFrom(parsed);
  } catch (const UsageError& error) {
    return ReportUsageError("chart", error.message);
  }

  const long limit = static_cast<long>(database::kImportTextLimit);
  platform::InputFile input = source == "-" ? platform::ReadInputDescriptor(STDIN_FILENO, limit)
                                            : platform::ReadInputFile(source, limit);
  if (input.problem != platform::FileProblem::kNone) {
    std::cerr << kCommand << ": cannot read " << (source == "-" ? "standard input" : source) << ": "
              << platform::FileProblemText(input.problem, input.err, limit) << "\n";
    return kExitMissingData;
  }
  database::ImportRows read = database::ReadImportRows(input.text);
  input.text.clear();
  if (!read.problem.empty()) {
    std::cerr << kCommand << ": " << read.problem << "\n";
    return kExitBadArguments;
  }
  // The rows that could not be read, among the others in the order of the lines.
  std::sort(read.rejected.begin(), read.rejected.end(),
            [](const auto& a, const auto& b) { return a.line < b.line; });
  RowErrors errors;
  std::set<std::string> notesSaid;
  std::string out;
  std::size_t rejected = 0;
  auto rejectBefore = [&](int line) {
    for (; rejected < read.rejected.size() && read.rejected[rejected].line < line; ++rejected)
      errors.Add(read.rejected[rejected].line, read.rejected[rejected].reason);
  };
  for (const database::ImportRow& row : read.rows) {
    rejectBefore(row.line);
    std::string problem;
    std::vector<std::string> notes;
    const std::string text = RowChart(row, output, problem, notes);
    // Each note once: a batch of one place's charts would say it on every row.
    for (const std::string& note : notes)
      if (notesSaid.insert(note).second)
        std::cerr << kCommand << ": line " << row.line << ": " << note << "\n";
    if (!problem.empty()) {
      // What was made so far is written first, so that the output keeps up with the errors.
      shell::WriteStandardOutput(out);
      out.clear();
      errors.Add(row.line, problem);
      continue;
    }
    out += text;
    if (out.size() >= kOutputPiece) {
      shell::WriteStandardOutput(out);
      out.clear();
    }
  }
  rejectBefore(std::numeric_limits<int>::max());
  shell::WriteStandardOutput(out);
  errors.Summary(read.rows.size() + read.rejected.size());
  return errors.Count() == 0 ? kExitOk : kExitBadArguments;
}

}  // namespace celestra::app
