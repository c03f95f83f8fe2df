#include "tests/compare/generated_charts.hpp"

#include <memory>
#include <random>

#include "chart/birth_data.hpp"
#include "chart/compute_chart.hpp"

namespace celestra::compare::testing {

std::vector<database::ChartRecord> GeneratedChartRecords(int count, std::uint32_t seed) {
  std::mt19937 random(seed);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  shell::Settings settings;
  std::vector<database::ChartRecord> records;
  for (int n = 1; n <= count; ++n) {
    auto chart = std::make_unique<chart::ChartData>();
    chart::BirthData& b = chart->birth;
    const int month = pick(1, 12), day = pick(1, 28), year = pick(1920, 2005);
    const std::string date =
        std::to_string(month) + "." + std::to_string(day) + "." + std::to_string(year);
    chart::StoreDate(b, date, static_cast<float>(month), static_cast<float>(day),
                     static_cast<float>(year), 0);
    const bool unknownTime = pick(1, 10) == 1;
    b.AmPm = unknownTime || pick(0, 1) == 1 ? "PM" : "AM";
    b.TimeEntered = unknownTime ? 0 : static_cast<float>(pick(1, 12)) + pick(0, 59) / 100.0f;
    b.ZoneEntered = static_cast<float>(pick(0, 8));
    b.LongitudeEntered = static_cast<float>(pick(0, 120)) + pick(0, 59) / 100.0f;
    b.LatitudeEntered = static_cast<float>(pick(20, 55)) + pick(0, 59) / 100.0f;
    chart::ConvertBirthData(b, false);
    b.FirstName = "F" + std::to_string(n);
    b.LastName = "L" + std::to_string(n);
    const int sex = pick(1, 20);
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
