/*
 * Gives numbered access to 256-byte records through the shared platform::Files object, which must
 * have the file open first. The record count is worked out again from the file length whenever it
 * is needed, so it follows each write. Writes check the number against that count to keep the
 * records contiguous. The searches walk backwards from the count, so blank records before the last
 * match are passed over, not reused.
 */
#include "database/chart_file.hpp"

#include "base/failure.hpp"

namespace celestra::database {

void ChartFile::Open(int step) {
  files_.Open(number_, kChartFileName, platform::FileMode::kRandom, step, kRecordLength);
}

void ChartFile::OpenExisting(int step) {
  if (!files_.Exists(kChartFileName)) throw Failure{platform::errors::kFileNotFound, step};
  Open(step);
}

std::int32_t ChartFile::RecordCount(int step) {
  const long length = files_.Length(number_, step);
  const long count = length / kRecordLength;
  return count > kMaxRecords ? kMaxRecords : static_cast<std::int32_t>(count);
}

ChartRecord ChartFile::Read(std::int32_t n, int step) {
  if (n < 1) throw Failure{platform::errors::kBadRecordNumber, step};
  return ChartRecord(files_.GetRecord(number_, n, step));
}

void ChartFile::Write(std::int32_t n, const ChartRecord& record, int step) {
  if (n < 1 || n > kMaxRecords || static_cast<long>(n) > static_cast<long>(RecordCount(step)) + 1)
    throw Failure{platform::errors::kBadRecordNumber, step};
  files_.PutRecord(number_, n, record.bytes(), step);
}

void ChartFile::WriteRun(std::int32_t first, const std::vector<ChartRecord>& records, int step) {
  if (records.empty()) return;
  // Worked out in 64 bits so the sum cannot wrap: first 2147483000 with 1000 records gives
  // 2147483999, which is refused as above kMaxRecords.
  const auto last =
      static_cast<std::int64_t>(first) + static_cast<std::int64_t>(records.size()) - 1;
  if (first < 1 || last > kMaxRecords ||
      static_cast<long>(first) > static_cast<long>(RecordCount(step)) + 1)
    throw Failure{platform::errors::kBadRecordNumber, step};
  std::string bytes;
  bytes.reserve(records.size() * kRecordLength);
  for (const auto& record : records) bytes += record.bytes();
  files_.PutRecords(number_, first, bytes, step);
}

std::int32_t ChartFile::LastUsedRecord(int step) {
  for (std::int32_t n = RecordCount(step); n >= 1; --n)
    if (!IsEmptyRecord(Read(n, step))) return n;
  return 0;
}

std::int32_t ChartFile::NextFreeRecord(int step) {
  const std::int32_t last = LastUsedRecord(step);
  if (last >= kMaxRecords) throw Failure{platform::errors::kDiskFull, step};
  return last + 1;
}

std::int32_t ChartFile::LastHeadRecord(int step) {
  for (std::int32_t n = RecordCount(step); n >= 1; --n)
    if (!IsBlankHead(Read(n, step))) return n;
  return 0;
}

std::optional<ChartRecord> ChartFile::ReadSavedChart(std::int32_t n, int step) {
  // The upper bound must be tested before reading: a record past the end reads as zero bytes,
  // which are not blanks and decode to longitudes of 0, so it would pass both tests below.
  if (n < 1 || n > RecordCount(step)) return std::nullopt;
  ChartRecord record = Read(n, step);
  if (IsBlankHead(record) || !HasShowableNumbers(record)) return std::nullopt;
  return record;
}

}  // namespace celestra::database
