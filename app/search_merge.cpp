#include "app/search_merge.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>

#include "app/exit_status.hpp"
#include "app/search_shards.hpp"
#include "chart/chart_json.hpp"
#include "platform/checked_files.hpp"
#include "platform/standard_streams.hpp"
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

// One shard report given to the merge: its header and the size of what follows it.
struct Shard {
  std::string path;
  ShardHeader header;
  std::uintmax_t headerBytes = 0;  // the header line with its line end
  std::uintmax_t bodyBytes = 0;
};

enum class Form { kText, kJson };

// Reads the header line of a shard report; false, after the message, when there is none of the
// form wanted.
bool ReadHeader(Shard& shard, Form form) {
  ShardFile file(shard.path);
  std::string line;
  if (!file.NextLine(line)) {
    platform::StandardError() << "celestra search: " << shard.path << " cannot be used: "
                              << (file.Error().empty() ? "it is empty" : file.Error()) << "\n";
    return false;
  }
  const auto text = ParseShardHeaderLine(line);
  const auto json = ParseShardJsonLead(line);
  if ((form == Form::kText ? text : json).has_value()) {
    shard.header = form == Form::kText ? *text : *json;
    shard.headerBytes = line.size() + 1;
    return true;
  }
  platform::StandardError() << "celestra search: " << shard.path << " cannot be used: ";
  if (text) {
    platform::StandardError() << "it is a text shard report (merge it without --json)\n";
  } else if (json) {
    platform::StandardError() << "it is a JSON shard report (merge it with --merge --json)\n";
  } else {
    platform::StandardError()
        << "its first line is no shard report header (shard reports are written by "
           "celestra search --shard I/N)\n";
  }
  return false;
}

// Puts the shards in the order of their headers; false, after the message, when they are not
// the shards 1..N of one search, each once.
bool OrderShards(std::vector<Shard>& shards) {
  const Shard& first = shards.front();
  for (const Shard& shard : shards) {
    if (shard.header.search != first.header.search) {
      platform::StandardError() << "celestra search: mixed criteria: " << first.path
                                << " is a shard of \"" << first.header.search << "\", "
                                << shard.path << " of \"" << shard.header.search << "\"\n";
      return false;
    }
    if (shard.header.shards != first.header.shards) {
      platform::StandardError() << "celestra search: mixed shard counts: " << first.path
                                << " is shard " << first.header.shard << " of "
                                << first.header.shards << ", " << shard.path << " shard "
                                << shard.header.shard << " of " << shard.header.shards << "\n";
      return false;
    }
  }
  std::stable_sort(shards.begin(), shards.end(),
                   [](const Shard& a, const Shard& b) { return a.header.shard < b.header.shard; });
  for (std::size_t n = 1; n < shards.size(); ++n) {
    if (shards[n].header.shard == shards[n - 1].header.shard) {
      platform::StandardError() << "celestra search: duplicate shard: " << shards[n - 1].path
                                << " and " << shards[n].path << " are both shard "
                                << shards[n].header.shard << " of " << shards[n].header.shards
                                << "\n";
      return false;
    }
  }
  const std::int32_t count = first.header.shards;
  if (static_cast<std::int64_t>(shards.size()) == count) return true;
  // A gap: the shards missing, the first few of them named.
  constexpr int kNamed = 10;
  std::string missing;
  int named = 0;
  std::int64_t absent = 0;
  std::size_t at = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    if (at < shards.size() && shards[at].header.shard == i) {
      ++at;
      continue;
    }
    ++absent;
    if (named < kNamed) missing += (named++ == 0 ? "" : ", ") + std::to_string(i);
  }
  if (absent > named) missing += ", ...";
  platform::StandardError() << "celestra search: shards missing: " << absent << " of the " << count
                            << " shards are not given (" << missing << ")\n";
  return false;
}

// Checks a text shard report's entries after its header.
bool CheckTextBody(Shard& shard, std::string& why) {
  ShardFile file(shard.path);
  ShardReportCheck check;
  std::string line;
  std::uintmax_t lines = 0;
  std::uintmax_t bytes = 0;
  while (file.NextLine(line)) {
    if (++lines == 1) continue;  // the header, read before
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
  shard.bodyBytes = bytes;
  return true;
}

// Copies a checked text shard's entries to standard output; false when it cannot be read again
// or no longer has the size it had.
bool CopyTextBody(const Shard& shard) {
  ShardFile file(shard.path);
  std::uintmax_t skip = shard.headerBytes;
  std::uintmax_t copied = 0;
  for (std::string_view block = file.Block(); !block.empty(); block = file.Block()) {
    if (skip >= block.size()) {
      skip -= block.size();
      continue;
    }
    block.remove_prefix(static_cast<std::size_t>(skip));
    skip = 0;
    copied += block.size();
    if (copied > shard.bodyBytes) return false;
    shell::WriteStandardOutput(block);
  }
  return file.Error().empty() && skip == 0 && copied == shard.bodyBytes;
}

// Reads a JSON shard's pairs after its header line: the list's opening, one pair a line (each
// but the last followed by a comma) and the document's end. Each pair is checked to be an
// object whose match number continues its primary's or starts a primary at 1, the first at 1.
// `item` is given each pair's text; false with the reason at the first thing that does not fit.
bool ReadJsonBody(const Shard& shard, const std::function<void(std::string_view)>& item,
                  std::uintmax_t& bytes, std::string& why) {
  ShardFile file(shard.path);
  std::string line;
  std::uintmax_t lines = 0;
  bytes = 0;
  enum { kOpening, kPairs, kEnd, kDone } expect = kOpening;
  std::int64_t lastRecord = 0;
  std::int64_t lastNumber = 0;
  auto fail = [&](const std::string& reason) {
    why = "line " + std::to_string(lines) + ": " + reason;
    return false;
  };
  while (file.NextLine(line)) {
    if (++lines == 1) continue;  // the header, read before
    bytes += line.size() + 1;
    switch (expect) {
      case kOpening:
        if (line == "\"pairs\": []}") {
          expect = kDone;
        } else if (line == "\"pairs\": [") {
          expect = kPairs;
        } else {
          return fail("not the opening of the pairs' list");
        }
        break;
      case kPairs: {
        const bool more = !line.empty() && line.back() == ',';
        const std::string_view text(line.data(), line.size() - (more ? 1 : 0));
        const chart::Json pair = chart::Json::parse(text, nullptr, false);
        if (pair.is_discarded() || !pair.is_object() || !pair.contains("number") ||
            !pair.contains("primary") || !pair["primary"].is_object() ||
            !pair["primary"].contains("record") || !pair["number"].is_number_integer() ||
            !pair["primary"]["record"].is_number_integer())
          return fail("not a pair of the search's report");
        const auto number = pair["number"].get<std::int64_t>();
        const auto record = pair["primary"]["record"].get<std::int64_t>();
        if (number != 1 && (number != lastNumber + 1 || record != lastRecord))
          return fail(lastNumber == 0 ? "the shard begins inside a primary's matches"
                                      : "match number " + std::to_string(number) + " after " +
                                            std::to_string(lastNumber));
        lastNumber = number;
        lastRecord = record;
        if (item) item(text);
        if (!more) expect = kEnd;
        break;
      }
      case kEnd:
        if (line != "]}") return fail("not the end of the pairs' list");
        expect = kDone;
        break;
      case kDone:
        return fail("more after the end of the document");
    }
  }
  if (!file.Error().empty()) {
    why = file.Error();
    return false;
  }
  if (expect != kDone) {
    why = "it ends inside the document";
    return false;
  }
  return true;
}

// The shards' headers read, checked to be one search's and put in order; false after the
// message.
bool ReadShards(const std::vector<std::string>& files, Form form, std::vector<Shard>& shards) {
  for (const std::string& path : files) {
    shards.push_back({path, {}, 0, 0});
    if (!ReadHeader(shards.back(), form)) return false;
  }
  return OrderShards(shards);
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
  std::vector<Shard> shards;
  if (!ReadShards(files, Form::kText, shards)) return kExitMissingData;
  for (Shard& shard : shards) {
    std::string why;
    if (!CheckTextBody(shard, why)) {
      platform::StandardError() << "celestra search: " << shard.path
                                << " is no whole shard report: " << why << "\n";
      return kExitMissingData;
    }
  }
  for (const Shard& shard : shards) {
    if (!CopyTextBody(shard)) {
      platform::StandardError() << "celestra search: " << shard.path
                                << " changed while it was merged\n";
      return kExitMissingData;
    }
  }
  return kExitOk;
}

int MergeJsonShardReports(const std::vector<std::string>& files) {
  std::vector<Shard> shards;
  if (!ReadShards(files, Form::kJson, shards)) return kExitMissingData;
  for (Shard& shard : shards) {
    std::string why;
    if (!ReadJsonBody(shard, nullptr, shard.bodyBytes, why)) {
      platform::StandardError() << "celestra search: " << shard.path
                                << " is no whole JSON shard report: " << why << "\n";
      return kExitMissingData;
    }
  }
  chart::JsonListWriter writer("pairs");
  for (const Shard& shard : shards) {
    std::string why;
    std::uintmax_t bytes = 0;
    const bool read = ReadJsonBody(
        shard, [&](std::string_view text) { shell::WriteStandardOutput(writer.ItemText(text)); },
        bytes, why);
    if (!read || bytes != shard.bodyBytes) {
      platform::StandardError() << "celestra search: " << shard.path
                                << " changed while it was merged\n";
      return kExitMissingData;
    }
  }
  shell::WriteStandardOutput(writer.End());
  return kExitOk;
}

}  // namespace celestra::app
