#pragma once
// Joining the reports of a search run in shards: each shard report begins with a header that
// names it (shard I of N of a search); the shards are put in that order and checked to be all
// the shards of one search, each report to be whole report entries that begin with a primary's
// first match, then the entries are written one after the other.
#include <string>
#include <string_view>
#include <vector>

namespace celestra::app {

// Reads a search report as `celestra search` prints it, line by line (without the line ends).
class ShardReportCheck {
 public:
  // False, with the reason, at the first line that does not fit.
  bool Line(std::string_view line, std::string& why);
  // Whether the report ended after a whole entry.
  bool Whole(std::string& why) const;

 private:
  int row_ = 0;               // the line of the entry being read, 0 between entries
  int lastNumber_ = 0;        // the current primary's last match number, 0 before any primary
  bool namePending_ = false;  // a primary's name line was read, its first match comes next
};

// celestra search --merge FILE...: the shard reports' entries on standard output, in the order
// of their headers, without the headers: the report of the search run whole. The missing-data
// status, with a message naming the problem and nothing written, when a file cannot be read or
// is no whole shard report, or the files are not the shards 1..N of one search, each once. A
// failed write of standard output throws shell::StandardOutputFailed.
int MergeShardReports(const std::vector<std::string>& files);
// The same for the shards' JSON reports (celestra search --json --shard I/N): the one JSON
// document of the search run whole.
int MergeJsonShardReports(const std::vector<std::string>& files);

}  // namespace celestra::app
