#include "app/search_merge.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "app/exit_status.hpp"
#include "platform/checked_files.hpp"
#include "shell/output.hpp"

namespace celestra::app {
namespace {

// The longest line a report holds is far shorter; a longer one means the file is no report.
constexpr std::size_t kMaxLineLength = 4096;
// A shard report is read in blocks, so its size is limited only against runaway files.
constexpr long kMaxShardBytes = 1L << 40;

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// The match number of a "MATCH #n," line ("%" before a number too wide for its field), or 0.
int MatchNumber(std::string_view line) {
  if (!StartsWith(line, "MATCH #")) return 0;
  std::size_t at = 7;
  while (at < line.size() && (line[at] == ' ' || line[at] == '%')) ++at;
  std::int64_t number = 0;
  const std::size_t digits = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9' && number < 1000000)
    number = number * 10 + (line[at++] - '0');
  if (at == digits || at >= line.size() || line[at] != ',') return 0;
  return static_cast<int>(number);
}

// What the lines after a match line start with, in order; the three aspect lines may hold
// anything (an empty slot prints with an empty description).
constexpr int kEntryRows = 12;
constexpr int kAspectsHeadRow = 8;
constexpr std::array<const char*, kEntryRows> kRowStarts = {"",
                                                            "Communication Index (Harmonious):",
                                                            "Communication Index (Inharmonious):",
                                                            "Compatibility Index (Har./Inhar.):",
                                                            "Total Communication Index:",
                                                            "",
                                                            "Three Strongest Aspects:",
                                                            "#",
                                                            nullptr,
                                                            nullptr,
                                                            nullptr,
                                                            ""};

// A shard file opened without waiting on a FIFO or device and read in blocks.
class ShardFile {
 public:
  explicit ShardFile(const std::string& path) {
    const platform::CheckedFile file =
        platform::OpenChecked(path, O_RDONLY, platform::Devices::kRefused, kMaxShardBytes);
    fd_ = file.fd;
    if (fd_ < 0) error_ = platform::FileProblemText(file.problem, file.err, kMaxShardBytes);
  }
  ~ShardFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ShardFile(const ShardFile&) = delete;
  ShardFile& operator=(const ShardFile&) = delete;

  const std::string& Error() const { return error_; }

  // The next block of the file: empty at its end or after a failure (then Error says why).
  std::string_view Block() {
    if (fd_ < 0) return {};
    for (;;) {
      const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error_ = std::strerror(errno);
        return {};
      }
      read_ += static_cast<std::uintmax_t>(got);
      if (read_ > static_cast<std::uintmax_t>(kMaxShardBytes)) {
        error_ = platform::FileProblemText(platform::FileProblem::kTooLarge, 0, kMaxShardBytes);
        return {};
      }
      return {buffer_.data(), static_cast<std::size_t>(got)};
    }
  }

  // The next line without its line end; false at the end of the file, with Error set when the
  // file could not be read or a line is too long or has no line end.
  bool NextLine(std::string& line) {
    line.clear();
    for (;;) {
      if (at_ == block_.size()) {
        block_ = Block();
        at_ = 0;
        if (block_.empty()) {
          if (!line.empty() && error_.empty()) error_ = "its last line has no line end";
          return false;
        }
      }
      const std::size_t end = block_.find('\n', at_);
      const std::size_t stop = end == std::string_view::npos ? block_.size() : end;
      line.append(block_.substr(at_, stop - at_));
      at_ = end == std::string_view::npos ? block_.size() : end + 1;
      if (line.size() > kMaxLineLength) {
        error_ = "a line longer than " + std::to_string(kMaxLineLength) + " characters";
        return false;
      }
      if (end != std::string_view::npos) return true;
    }
  }

 private:
  int fd_ = -1;
  std::string error_;
  std::array<char, 65536> buffer_{};
  std::string_view block_;
  std::size_t at_ = 0;
  std::uintmax_t read_ = 0;
};

// Checks one shard report; its size in bytes on success.
bool CheckFile(const std::string& path, std::uintmax_t& size, std::string& why) {
  ShardFile file(path);
  ShardReportCheck check;
  std::string line;
  std::uintmax_t lines = 0;
  std::uintmax_t bytes = 0;
  while (file.NextLine(line)) {
    ++lines;
    bytes += line.size() + 1;
    if (!check.Line(line, why)) {
      why = "line " + std::to_string(lines) + ": " + why;
      return false;
    }
  }
  if (!file.Error().empty()) {
    why = file.Error();
    return false;
  }
  if (!check.Whole(why)) return false;
  size = bytes;
  return true;
}

// Copies a checked file to standard output; false when it cannot be read again or no longer
// has the size it had.
bool CopyFile(const std::string& path, std::uintmax_t size) {
  ShardFile file(path);
  std::uintmax_t copied = 0;
  for (std::string_view block = file.Block(); !block.empty(); block = file.Block()) {
    copied += block.size();
    if (copied > size) return false;
    shell::WriteStandardOutput(block);
  }
  return file.Error().empty() && copied == size;
}

}  // namespace

bool ShardReportCheck::Line(std::string_view line, std::string& why) {
  if (row_ > 0) {
    const char* start = kRowStarts[static_cast<std::size_t>(row_ - 1)];
    bool fits = true;
    if (row_ == kAspectsHeadRow)
      fits = StartsWith(line, start) && line.find(" ASPECTS #0") != std::string_view::npos;
    else if (start != nullptr)
      fits = *start == '\0' ? line.empty() : StartsWith(line, start);
    if (!fits) {
      why = "not the report entry's line " + std::to_string(row_ + 1);
      return false;
    }
    row_ = row_ == kEntryRows ? 0 : row_ + 1;
    return true;
  }
  const int number = MatchNumber(line);
  if (namePending_) {
    if (number != 1) {
      why = "a primary's name line without its first match after it";
      return false;
    }
    namePending_ = false;
  } else if (number == 0) {
    namePending_ = true;  // the name line of the next primary
    lastNumber_ = 0;
    return true;
  } else if (lastNumber_ == 0 || number != lastNumber_ + 1) {
    why = lastNumber_ == 0
              ? "a match before its primary's name line"
              : "match number " + std::to_string(number) + " after " + std::to_string(lastNumber_);
    return false;
  }
  lastNumber_ = number;
  row_ = 1;
  return true;
}

bool ShardReportCheck::Whole(std::string& why) const {
  if (row_ == 0 && !namePending_) return true;
  why = "it ends inside a report entry";
  return false;
}

int MergeShardReports(const std::vector<std::string>& files) {
  std::vector<std::uintmax_t> sizes(files.size());
  for (std::size_t n = 0; n < files.size(); ++n) {
    std::string why;
    if (!CheckFile(files[n], sizes[n], why)) {
      std::cerr << "celestra search: " << files[n] << " is no whole shard report: " << why << "\n";
      return kExitMissingData;
    }
  }
  for (std::size_t n = 0; n < files.size(); ++n) {
    if (!CopyFile(files[n], sizes[n])) {
      std::cerr << "celestra search: " << files[n] << " changed while it was merged\n";
      return kExitMissingData;
    }
  }
  return kExitOk;
}

}  // namespace celestra::app
