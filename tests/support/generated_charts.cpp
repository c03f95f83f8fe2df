/*
 * Makes chart records by running the real chart calculation on pseudo-random birth data, and
 * converts such records to file bytes or search records. GeneratedChartRecords passes each typed
 * birth through StoreTypedBirth and ComputeChart before taking the record; the two converters keep
 * the order they are given.
 */
#include "tests/support/generated_charts.hpp"

#include <memory>
#include <random>

#include "chart/birth_data.hpp"
#include "chart/compute_chart.hpp"
#include "tests/support/typed_chart.hpp"

namespace celestra::compare::testing {

std::vector<database::ChartRecord> GeneratedChartRecords(int count, std::uint32_t seed) {
  std::mt19937 random(seed);
  // All picks share one generator, so adding or removing a pick changes the charts that follow for
  // the same seed.
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  shell::Settings settings;
  std::vector<database::ChartRecord> records;
  for (int n = 1; n <= count; ++n) {
    auto chart = std::make_unique<chart::ChartData>();
    chart::BirthData& b = chart->birth;
    // Days stop at 28 so that the date exists in every month, February included.
    const int month = pick(1, 12), day = pick(1, 28), year = pick(1920, 2005);
    celestra::testing::TypedBirth typed;
    typed.date = std::to_string(month) + "." + std::to_string(day) + "." + std::to_string(year);
    const bool unknownTime = pick(1, 10) == 1;
    typed.ampm = unknownTime || pick(0, 1) == 1 ? "PM" : "AM";
    // Minutes are written as hundredths: hour 7 and minute 30 give 7.30. An unknown time is 0 with
    // PM.
    typed.time = unknownTime ? 0 : static_cast<float>(pick(1, 12)) + pick(0, 59) / 100.0f;
    typed.zone = static_cast<float>(pick(0, 8));
    typed.longitude = static_cast<float>(pick(0, 120)) + pick(0, 59) / 100.0f;
    typed.latitude = static_cast<float>(pick(20, 55)) + pick(0, 59) / 100.0f;
    celestra::testing::StoreTypedBirth(typed, b);
    b.FirstName = "F" + std::to_string(n);
    b.LastName = "L" + std::to_string(n);
    const int sex = pick(1, 20);
    // Of the 20 values, 1 gives a blank, 2 to 10 give M and 11 to 20 give F.
    b.Sex = sex == 1 ? " " : sex <= 10 ? "M" : "F";
    chart->ChartSlot = 0;
    chart->PointCount = 12;
    chart::ComputeChart(*chart, settings);
    records.push_back(database::RecordFromChart(*chart, settings, 0));
  }
  return records;
}

std::string ChartFileBytes(const std::vector<database::ChartRecord>& records) {
  std::string bytes;
  for (const auto& record : records) bytes += record.bytes();
  return bytes;
}

std::vector<SearchRecord> DecodedRecords(const std::vector<database::ChartRecord>& records) {
  std::vector<SearchRecord> decoded(records.size() + 1);
  for (std::size_t n = 0; n < records.size(); ++n) decoded[n + 1] = DecodeSearchRecord(records[n]);
  return decoded;
}

}  // namespace celestra::compare::testing
