#pragma once
// The rows of birth data a batch command takes in bulk, read one at a time from a text of any
// size in bounded memory: the CSV that `db export` writes (a header row naming the columns), JSON
// lines (one object of birth fields a line), or whole JSON documents read as a stream of events
// (the {"charts": [...]} that `db export --json` writes, one chart object as `chart --json`
// writes it, an array of them). Each row is handed on as it is complete, with the line it starts
// on, or as a row that cannot be read and why.
#include <cstdint>
#include <functional>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

namespace celestra::database {

// The most bytes a text of rows may hold: room for the JSON export of the largest chart file
// the batch commands read (four million charts of under 3 KB each). The text is read in pieces,
// so memory does not grow with it.
inline constexpr std::size_t kImportTextLimit = std::size_t{16} << 30;

// One row as read: the line it starts on and its values by field name (firstName, lastName,
// sex, date, time, ampm, zone, longitude, latitude, remarks, and place, pick, tz, fold for birth
// data given by place and time zone), UTF-8 as given; a field the row does not give is absent.
struct ImportRow {
  int line = 0;
  std::map<std::string, std::string> values;
};

// A row that cannot be imported, and why.
struct RejectedRow {
  int line = 0;
  std::string reason;
};

// The text of the rows: read from a descriptor piece by piece, at most kImportTextLimit bytes,
// or held whole (for tests). Counts the lines of what has been read.
class RowText : public std::streambuf {
 public:
  // Reads `fd` (not closed here).
  explicit RowText(int fd);
  explicit RowText(std::string text);

  // The line the next character is on, counted from 1.
  int Line();
  // Bytes read so far.
  std::uint64_t consumed() const {
    return static_cast<std::uint64_t>(before_ + (gptr() - eback()));
  }
  // Why the text ended early: the limit was passed, or reading failed (with errno in `err`).
  bool tooLong() const { return tooLong_; }
  int readError() const { return readError_; }
  // Whether the last character taken was a line end.
  bool AfterLineEnd() const { return gptr() > eback() && gptr()[-1] == '\n'; }

 protected:
  int_type underflow() override;

 private:
  void CountTo(const char* end);
  int fd_ = -1;
  std::string buffer_;
  std::int64_t before_ = 0;  // bytes before the buffer's start
  const char* counted_ = nullptr;
  int line_ = 1;
  bool tooLong_ = false;
  int readError_ = 0;
};

// Where the rows go as they are read.
struct RowSink {
  std::function<void(ImportRow&&)> row;
  std::function<void(RejectedRow&&)> rejected;
};

// Reads every row of `text` into `sink`: CSV, or JSON when the first character that is not blank
// is "{" or "[". CSV columns that hold calculated values (record, positions, cusps, house system,
// zodiac, adjustment) are passed over; so are JSON keys other than the field names, outside a
// chart object's "birth" member. Returns what is wrong with the text as a whole (an unusable CSV
// header, a broken JSON document, a text too long or unreadable), or an empty string.
std::string ReadRows(RowText& text, const RowSink& sink);

// All rows of a text held in memory, for tests and small inputs.
struct ImportRows {
  std::vector<ImportRow> rows;
  std::vector<RejectedRow> rejected;  // rows that could not even be read
  std::string problem;                // not empty when the text as a whole cannot be read
};
ImportRows ReadImportRows(const std::string& text);

}  // namespace celestra::database
