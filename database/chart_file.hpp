#pragma once
// The chart file CHART.ZOD opened for record access: 256-byte records counted from 1, no header.
#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "database/chart_record.hpp"
#include "platform/files.hpp"

namespace celestra::database {

inline constexpr const char* kChartFileName = "CHART.ZOD";

// The most records the chart file holds. Record numbers are 32-bit; the names index reads every
// larger number as 2147483647, and the record after the last one must have a number too, so
// the count stops one short of the 32-bit limit. Records beyond it are not used.
inline constexpr std::int32_t kMaxRecords = INT32_MAX - 1;

class ChartFile {
 public:
  ChartFile(platform::Files& files, int number) : files_(files), number_(number) {}

  // Opens the file, creating it empty when it does not exist.
  void Open(int step);
  // Opens the file only when it exists: a missing file fails with "file not found" at `step`.
  void OpenExisting(int step);
  void Close(int step) { files_.Close(number_, step); }
  int number() const { return number_; }

  // The file length divided by 256, at most kMaxRecords; a torn last record is not counted.
  std::int32_t RecordCount(int step);
  // Record n as stored; past the end of the file it reads as zero bytes. A record number below
  // 1 fails with the bad-record-number error.
  ChartRecord Read(std::int32_t n, int step);
  // Overwrites record n, or appends it as record count + 1, and makes it durable. Any other
  // number, or one beyond kMaxRecords, fails with the bad-record-number error, so that no gap
  // is ever written.
  void Write(std::int32_t n, const ChartRecord& record, int step);
  // Writes records first, first + 1, ... at once (one write, one sync), with the same checks of
  // the numbers as Write.
  void WriteRun(std::int32_t first, const std::vector<ChartRecord>& records, int step);

  // Sets aside room on the disk for the file to hold `count` records, so that writing them
  // cannot run out of space; fails with "disk full" when there is not that much room.
  void Reserve(std::int64_t count, int step) {
    files_.Reserve(number_, static_cast<long>(count * kRecordLength), step);
  }

  // The last record whose birth date is not blank, 0 when there is none.
  std::int32_t LastUsedRecord(int step);
  // The record a new chart goes to: the one after the last used record. When the last used
  // record is record kMaxRecords the file is full and this fails with "disk full".
  std::int32_t NextFreeRecord(int step);
  // The last record whose first 34 bytes are not blank, 0 when there is none.
  std::int32_t LastHeadRecord(int step);

  // Record n when it is a saved chart that can be shown: within the file, its first 34 bytes
  // not blank and its longitudes within the circle. Nothing otherwise.
  std::optional<ChartRecord> ReadSavedChart(std::int32_t n, int step);

 private:
  platform::Files& files_;
  int number_;
};

}  // namespace celestra::database
