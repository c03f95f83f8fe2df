#pragma once
// The PC's file system as the program sees it: files opened by name under a file number and
// registered in an open-file table (so that "close every open file" is real), the devices
// "SCRN:" and "LPT1:" opened like files, and operating-system errors mapped to the program's
// error numbers. Every failing operation throws Failure{code, step}.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace celestra::platform {

class Screen;
class Printer;

enum class FileMode { kInput, kOutput, kAppend, kRandom };

namespace errors {
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIo = 57;
inline constexpr int kFileExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kAccessDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMedia = 72;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace errors

// The DOS end-of-file mark (Ctrl-Z): in a text file read for input nothing after it counts.
inline constexpr char kEndOfTextMark = '\x1a';
// The text before the first end-of-file mark (all of it when there is none).
std::string TextBeforeEndMark(std::string text);

// The program's error number for an errno value.
int ErrorNumberForErrno(int err);
// The same for a failure on a file name: a name whose directory does not exist is "path not
// found" (76) where the errno value alone would say "file not found".
int ErrorNumberForPath(int err, const std::string& path);

// A planned failure for testing: the n-th operation of a kind fails with an error number.
struct FaultPlan {
  enum class Operation { kNone, kWrite, kSync, kRename, kDelete, kAny };
  Operation operation = Operation::kNone;
  long nth = 0;
  int code = 0;
};

// Reads a plan written as "write|fsync|rename|delete|any:N:CODE"; false when malformed.
bool ParseFaultPlan(const std::string& text, FaultPlan& plan);

// The most an input file opened without a limit of its own may hold: room for the names index
// of well over a million charts.
inline constexpr long kDefaultInputLimit = 64L << 20;

class Files;

// The testing aid for the files of a batch command: CELESTRA_FAULT=write|fsync|rename|delete|
// any:N:CODE plans the fault, and CELESTRA_FAULT_COUNTS=PATH receives the operation counts when
// this object goes.
class FaultPlanFromEnvironment {
 public:
  explicit FaultPlanFromEnvironment(Files& files);
  ~FaultPlanFromEnvironment();
  FaultPlanFromEnvironment(const FaultPlanFromEnvironment&) = delete;
  FaultPlanFromEnvironment& operator=(const FaultPlanFromEnvironment&) = delete;

 private:
  Files& files_;
};

class Files {
 public:
  Files(Screen& screen, Printer& printer) : screen_(screen), printer_(printer) {}
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // Directories searched, after the working directory, for read-only data files.
  void SetDataDirectories(std::vector<std::string> dirs) { dataDirs_ = std::move(dirs); }
  // The path of a read-only data file: the working directory first, then the data directories.
  std::string FindData(const std::string& name) const;

  // Opens a file. Only regular files are used (a report may also go to a terminal or
  // /dev/null); a FIFO, directory or device fails with error 75 without waiting, and so does an
  // input longer than kDefaultInputLimit.
  void Open(int number, const std::string& name, FileMode mode, int step, int recordLength = 128);
  // Opens a file for input that may hold at most `maxBytes`; a longer one fails with error 75.
  void OpenInput(int number, const std::string& name, int step, long maxBytes);
  // Opens a read-only data file (help texts, maps, city lists) for input.
  void OpenData(int number, const std::string& name, int step, long maxBytes = kDefaultInputLimit);
  // Opens a read-only text file that is read line by line and never held whole, so that its
  // length is not limited: instead ReadLine returns at most `maxLine` characters at a time (the
  // rest of a longer line comes as the next lines).
  void OpenDataLines(int number, const std::string& name, int step, std::size_t maxLine);
  bool IsOpen(int number) const { return open_.count(number) != 0; }
  // The lowest file number not in use (FREEFILE).
  int FreeNumber() const;
  const std::string& TargetName(int number) const;

  void Write(int number, const std::string& text, int step);
  // Reads one line without its CR / LF ending; throws error 62 at the end of the file. An
  // end-of-file mark ends the line and the file.
  std::string ReadLine(int number, int step);
  // Reads the rest of the file, every byte (the map images are not text).
  std::string ReadAll(int number, int step);
  // Reads up to `count` bytes, fewer only at the end of the file (none there).
  std::string ReadBytes(int number, std::size_t count, int step);
  // True at the end of the file or at its end-of-file mark.
  bool AtEnd(int number);
  // Length of an open file in bytes.
  long Length(int number, int step);
  // Random access by record number, counted from 1.
  std::string GetRecord(int number, long record, int step);
  void PutRecord(int number, long record, const std::string& bytes, int step);
  // Writes records first, first + 1, ... from `bytes` (whole records) at once, made durable
  // together: one write and one sync however many records.
  void PutRecords(int number, long first, const std::string& bytes, int step);

  // Sets aside room on the disk for the file to grow to `length` bytes without changing its
  // length, so that writing up to there cannot run out of space. Fails with "disk full" when
  // there is not that much room; a file system that cannot set room aside is not asked.
  void Reserve(int number, long length, int step);

  // Closes one file: written data reaches the disk (flush and fsync) before it returns.
  void Close(int number, int step);
  // Closes every open file; errors are ignored (used on the way back to the main menu).
  void CloseAll();

  void Delete(const std::string& name, int step);
  void Rename(const std::string& from, const std::string& to, int step);
  bool Exists(const std::string& name) const;

  // The program's own files in the working directory, which no report may be written to.
  void SetProtectedNames(std::vector<std::string> names) { protected_ = std::move(names); }
  // The protected file that writing to `name` would overwrite (see ProtectedTarget); empty when
  // none.
  std::string ProtectedFileAt(const std::string& name) const;

  // Fault injection for tests: makes one operation fail; counts every operation.
  void SetFaultPlan(const FaultPlan& plan) { fault_ = plan; }
  // Operations done so far: writes, syncs, renames, deletes.
  std::string OperationCounts() const;

 private:
  void Count(FaultPlan::Operation operation, int step);
  struct OpenFile {
    std::string name;
    FileMode mode;
    int recordLength = 128;
    bool readOnly = false;  // a random-access file that could only be opened for reading
    enum class Kind { kFile, kScreen, kPrinter } kind = Kind::kFile;
    std::FILE* file = nullptr;
    bool textEnded = false;   // an end-of-file mark was read
    long unread = 0;          // what an input may still read under its limit
    std::size_t maxLine = 0;  // the most ReadLine returns at once (0: no limit)
  };
  void OpenLimited(int number, const std::string& name, FileMode mode, int step, int recordLength,
                   long maxBytes);
  // Counts bytes read from an input; error 75 when the limit is passed.
  void Consume(OpenFile& f, long bytes, int step);
  OpenFile& Get(int number, int step);
  [[noreturn]] void Fail(int code, int step) const;
  [[noreturn]] void FailErrno(int step) const;
  [[noreturn]] void FailPath(const std::string& path, int step) const;

  Screen& screen_;
  Printer& printer_;
  std::map<int, OpenFile> open_;
  std::vector<std::string> dataDirs_;
  std::vector<std::string> protected_;
  FaultPlan fault_;
  long counts_[6] = {0, 0, 0, 0, 0, 0};
};

}  // namespace celestra::platform
