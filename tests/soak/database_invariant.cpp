/*
 * Decides whether a chart file and its names index agree, working on whole files read into memory.
 * The chart's size is checked first, because record numbers come from cutting the text into pieces
 * of kRecordLength. CheckIndex then matches index lines against used records in both directions
 * and returns the first disagreement as text, or an empty string when there is none. POINTER.ZOD
 * is tried before TEMP1.ZOD, and agreement with either one is enough.
 */
#include "tests/soak/database_invariant.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "database/chart_record.hpp"
#include "database/names_index.hpp"
#include "platform/files.hpp"

namespace celestra::testing {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

std::string CheckIndex(const std::string& chart, const std::string& index) {
  using database::ChartRecord;
  // Keys are record numbers counted from 1, so the record at byte 256 is number 2. Blank records
  // stay out, which makes an index line for one of them an error.
  std::map<std::int32_t, ChartRecord> used;
  const std::size_t count = chart.size() / database::kRecordLength;
  for (std::size_t r = 0; r < count; ++r) {
    ChartRecord record(chart.substr(r * database::kRecordLength, database::kRecordLength));
    if (!database::IsEmptyRecord(record)) used.emplace(static_cast<std::int32_t>(r + 1), record);
  }
  std::map<std::int32_t, int> seen;
  // Readers end the index at an end-of-file mark.
  std::stringstream lines(platform::TextBeforeEndMark(index));
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() && first) {
      first = false;
      continue;
    }
    first = false;
    if (line.empty()) continue;
    auto entry = database::ParseIndexEntry(line);
    auto it = used.find(entry.recordNumber);
    if (it == used.end()) return "index line '" + line + "' names no used record";
    if (++seen[entry.recordNumber] > 1)
      return "record " + std::to_string(entry.recordNumber) + " has two lines";
    // The record's names get the same replacement as the index's, and padding is trimmed on both
    // sides, so that only real differences count.
    std::string first10 =
        TrimRight(database::IndexSafeName(it->second.Text(database::fields::kFirstName)));
    std::string last12 =
        TrimRight(database::IndexSafeName(it->second.Text(database::fields::kLastName)));
    if (TrimRight(entry.firstName.substr(0, 10)) != first10 ||
        TrimRight(entry.lastName.substr(0, 12)) != last12)
      return "index line '" + line + "' does not match record " +
             std::to_string(entry.recordNumber);
  }
  // The loop above catches lines without a record; this one catches used records without a line.
  for (const auto& [number, record] : used)
    if (seen.count(number) == 0) return "record " + std::to_string(number) + " has no index line";
  return "";
}

}  // namespace

std::string CheckDatabaseInvariant(const std::string& dir) {
  namespace fs = std::filesystem;
  const std::string chartPath = dir + "/CHART.ZOD";
  if (!fs::exists(chartPath)) return "";
  std::string chart = Slurp(chartPath);
  if (chart.size() % database::kRecordLength != 0)
    return "CHART.ZOD is " + std::to_string(chart.size()) + " bytes, not whole records";
  const bool hasIndex = fs::exists(dir + "/POINTER.ZOD");
  const bool hasTemp = fs::exists(dir + "/TEMP1.ZOD");
  std::string indexProblem = hasIndex ? CheckIndex(chart, Slurp(dir + "/POINTER.ZOD")) : "no index";
  if (indexProblem.empty()) return "";
  // A good TEMP1.ZOD excuses a missing or disagreeing POINTER.ZOD. When both fail, the problem
  // reported is still the one found for POINTER.ZOD.
  if (hasTemp && CheckIndex(chart, Slurp(dir + "/TEMP1.ZOD")).empty()) return "";
  if (!hasIndex && !hasTemp && chart.empty()) return "";
  return indexProblem;
}

}  // namespace celestra::testing
