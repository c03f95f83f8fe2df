/*
 * Keeps a table of open files by number and sends reads and writes through it to stdio, the screen
 * or the printer. Opening adds an OpenFile entry, Get finds it for later calls, and Close removes
 * it. Failures are thrown as Failure with a program error number, often translated from errno, so
 * errno must survive until FailErrno or FailPath reads it. Count runs ahead of file writes,
 * deletes, renames and the syncs of Close and PutRecords, so a planned fault stops the operation
 * before it happens.
 */
#include "platform/files.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "base/failure.hpp"
#include "platform/checked_files.hpp"
#include "platform/interrupted.hpp"
#include "platform/printer.hpp"
#include "platform/screen.hpp"

namespace celestra::platform {

std::string TextBeforeEndMark(std::string text) {
  const std::size_t mark = text.find(kEndOfTextMark);
  if (mark != std::string::npos) text.erase(mark);
  return text;
}

int ErrorNumberForErrno(int err) {
  switch (err) {
    case ENOENT:
      return errors::kFileNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return errors::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return errors::kAccessDenied;
    case ENOTDIR:
    case ELOOP:
      return errors::kPathNotFound;
    case EISDIR:
    case EEXIST:
    case EBUSY:
    case EXDEV:
      return errors::kPathFileAccess;
    case ENAMETOOLONG:
    case EINVAL:
      return errors::kBadFileName;
    case EMFILE:
    case ENFILE:
      return errors::kTooManyFiles;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return errors::kDiskNotReady;
    case EIO:
    // EIO shares the default, so an errno value not listed above becomes a media error and the
    // result is never 0.
    default:
      return errors::kDiskMedia;
  }
}

int ErrorNumberForPath(int err, const std::string& path) {
  // A name in a directory that does not exist is "path not found", not "file not found".
  const std::size_t slash = path.find_last_of('/');
  if (err == ENOENT && slash != std::string::npos) {
    // For "/x" the slash is at 0 and the substring would be empty, so the root is named instead;
    // "a/b/c" gives "a/b".
    const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    // stat may overwrite errno, but err was passed by value, so the original cause is still there
    // for the translation below.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return errors::kPathNotFound;
  }
  return ErrorNumberForErrno(err);
}

namespace {
bool IsDevice(const std::string& name, const char* device) {
  if (name.size() != 5) return false;
  // Only the name is upper-cased, so device must be given in capitals; "scrn:" then matches
  // "SCRN:".
  for (int i = 0; i < 5; ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != device[i]) return false;
  return true;
}

// The fault code that kills the process instead of failing the operation.
constexpr int kKillProcess = 9;

bool SyncFile(std::FILE* f) {
  // The stdio buffer has to reach the kernel first, because fsync covers only what the kernel
  // already holds.
  if (std::fflush(f) != 0) return false;
  return RetryInterrupted([&] { return fsync(fileno(f)); }) == 0;
}
}  // namespace

bool ParseFaultPlan(const std::string& text, FaultPlan& plan) {
  using Op = FaultPlan::Operation;
  std::size_t a = text.find(':');
  // Without a first colon b becomes npos too, so the single test below catches either missing
  // separator.
  std::size_t b = a == std::string::npos ? a : text.find(':', a + 1);
  if (b == std::string::npos) return false;
  std::string op = text.substr(0, a);
  if (op == "write") {
    plan.operation = Op::kWrite;
  } else if (op == "fsync") {
    plan.operation = Op::kSync;
  } else if (op == "rename") {
    plan.operation = Op::kRename;
  } else if (op == "delete") {
    plan.operation = Op::kDelete;
  } else if (op == "any") {
    plan.operation = Op::kAny;
  } else {
    return false;
  }
  char* end = nullptr;
  plan.nth = std::strtol(text.c_str() + a + 1, &end, 10);
  plan.code = static_cast<int>(std::strtol(text.c_str() + b + 1, &end, 10));
  // "write:3:61" gives a = 5, b = 7, nth = 3 and code = 61. Text after the code, or a count or
  // code that is not positive, makes the plan malformed.
  return plan.nth > 0 && plan.code > 0 && *end == '\0';
}

FaultPlanFromEnvironment::FaultPlanFromEnvironment(Files& files) : files_(files) {
  FaultPlan plan;
  // A malformed plan is dropped silently, and files_ keeps the plan it had.
  if (const char* fault = std::getenv("CELESTRA_FAULT"))
    if (ParseFaultPlan(fault, plan)) files_.SetFaultPlan(plan);
}

// Reads the counts through the reference, so the Files object must outlive this one.
FaultPlanFromEnvironment::~FaultPlanFromEnvironment() {
  if (const char* path = std::getenv("CELESTRA_FAULT_COUNTS")) {
    if (std::FILE* out = std::fopen(path, "w")) {
      std::fprintf(out, "%s\n", files_.OperationCounts().c_str());
      std::fclose(out);
    }
  }
}

void Files::Count(FaultPlan::Operation operation, int step) {
  using Op = FaultPlan::Operation;
  // Each operation is counted under its own kind and again under kAny, even with no plan set, so
  // OperationCounts stays complete. After write, write, fsync the last has n = 1 and any = 3, so
  // both "fsync:1" and "any:3" would hit it.
  long n = ++counts_[static_cast<int>(operation)];
  long any = ++counts_[static_cast<int>(Op::kAny)];
  if (fault_.operation == Op::kNone) return;
  if ((fault_.operation == operation && n == fault_.nth) ||
      (fault_.operation == Op::kAny && any == fault_.nth)) {
    // Code 9 stands for the plug being pulled: the process dies before the operation, with
    // whatever is still in its buffers lost.
    if (fault_.code == kKillProcess) ::kill(::getpid(), SIGKILL);
    Fail(fault_.code, step);
  }
}

std::string Files::OperationCounts() const {
  // The indexes are the numeric values of FaultPlan::Operation; reordering that enum would put the
  // counts under the wrong labels. Slot 0 belongs to kNone and is not printed.
  return "write=" + std::to_string(counts_[1]) + " fsync=" + std::to_string(counts_[2]) +
         " rename=" + std::to_string(counts_[3]) + " delete=" + std::to_string(counts_[4]) +
         " any=" + std::to_string(counts_[5]);
}

Files::~Files() {
  CloseAll();
}

void Files::Fail(int code, int step) const {
  throw Failure{code, step};
}
// Takes the cause from errno, so no call that may change it can stand between the failure and this
// one.
void Files::FailErrno(int step) const {
  throw Failure{ErrorNumberForErrno(errno), step};
}
void Files::FailPath(const std::string& path, int step) const {
  throw Failure{ErrorNumberForPath(errno, path), step};
}

std::string Files::FindData(const std::string& name) const {
  if (access(name.c_str(), R_OK) == 0) return name;
  for (const auto& dir : dataDirs_) {
    std::string path = dir + "/" + name;
    if (access(path.c_str(), R_OK) == 0) return path;
  }
  // When no readable copy is found the plain name is returned, so the open that follows fails and
  // reports on the name asked for.
  return name;
}

int Files::FreeNumber() const {
  int n = 1;
  while (open_.count(n) != 0) ++n;
  return n;
}

// The result refers either to the table entry, and is then valid only until that file is closed,
// or to a static empty string when the number is not open.
const std::string& Files::TargetName(int number) const {
  static const std::string none;
  auto it = open_.find(number);
  return it == open_.end() ? none : it->second.name;
}

void Files::Open(int number, const std::string& name, FileMode mode, int step, int recordLength) {
  OpenLimited(number, name, mode, step, recordLength, kDefaultInputLimit);
}

void Files::OpenInput(int number, const std::string& name, int step, long maxBytes) {
  OpenLimited(number, name, FileMode::kInput, step, 128, maxBytes);
}

void Files::OpenLimited(int number, const std::string& name, FileMode mode, int step,
                        int recordLength, long maxBytes) {
  // FreeNumber has no upper bound: with 1 to 255 all in use it returns 256, which is refused here.
  if (number < 1 || number > 255) Fail(errors::kBadFileNumber, step);
  if (open_.count(number) != 0) Fail(errors::kFileAlreadyOpen, step);
  OpenFile f{name, mode, recordLength};
  if (IsDevice(name, "SCRN:")) {
    f.kind = OpenFile::Kind::kScreen;
  } else if (IsDevice(name, "LPT1:")) {
    f.kind = OpenFile::Kind::kPrinter;
    printer_.Open(step);
  } else {
    // c_str() ends at the first NUL, so a name with one inside would open a different, shorter
    // name.
    if (name.empty() || name.find('\0') != std::string::npos) Fail(errors::kBadFileName, step);
    int flags = O_RDONLY;
    const char* how = "rb";
    mode_t createMode = 0666;
    if (mode == FileMode::kOutput) {
      flags = O_WRONLY | O_CREAT | O_TRUNC;
      how = "wb";
    } else if (mode == FileMode::kAppend) {
      flags = O_WRONLY | O_CREAT | O_APPEND;
      how = "ab";
    } else if (mode == FileMode::kRandom) {
      // A random-access file is created when it does not exist yet.
      flags = O_RDWR | O_CREAT;
      // There is no O_TRUNC in these flags, so existing records stay; "r+b" matches the O_RDWR
      // descriptor.
      how = "r+b";
      createMode = 0644;
    }
    const bool writing = mode == FileMode::kOutput || mode == FileMode::kAppend;
    CheckedFile checked =
        OpenChecked(name, flags, writing ? Devices::kTerminalOrNull : Devices::kRefused,
                    mode == FileMode::kInput ? maxBytes : 0, createMode);
    // A random-access file that exists but cannot be written (a read-only file or directory) is
    // opened for reading; writing a record to it then fails with "access denied".
    if (mode == FileMode::kRandom && checked.problem == FileProblem::kSystem &&
        (checked.err == EACCES || checked.err == EROFS || checked.err == EPERM)) {
      const CheckedFile reading = OpenChecked(name, O_RDONLY, Devices::kRefused);
      // The second attempt counts only when it got past the system error; otherwise the first
      // refusal is the one reported.
      if (reading.problem != FileProblem::kSystem) checked = reading;
      f.readOnly = checked.problem == FileProblem::kNone;
      if (f.readOnly) how = "rb";
    }
    if (checked.problem == FileProblem::kSystem) {
      // FailPath reads errno, so the value recorded with the failed open is put back first.
      errno = checked.err;
      FailPath(name, step);
    }
    if (checked.problem != FileProblem::kNone) Fail(errors::kPathFileAccess, step);
    f.file = fdopen(checked.fd, how);
    if (f.file == nullptr) {
      ::close(checked.fd);
      FailErrno(step);
    }
    f.unread = maxBytes;
  }
  // The entry is added last, so an open that throws leaves the number unused.
  open_.emplace(number, f);
}

void Files::OpenData(int number, const std::string& name, int step, long maxBytes) {
  OpenInput(number, FindData(name), step, maxBytes);
}

void Files::OpenDataLines(int number, const std::string& name, int step, std::size_t maxLine) {
  // The total is left practically unlimited by starting unread at the largest long; maxLine alone
  // bounds what ReadLine holds.
  OpenInput(number, FindData(name), step, std::numeric_limits<long>::max());
  open_.at(number).maxLine = maxLine;
}

void Files::Consume(OpenFile& f, long bytes, int step) {
  // ReadAll and ReadBytes also accept random-access files, which have no input limit.
  if (f.mode != FileMode::kInput) return;
  f.unread -= bytes;
  // Reaching exactly 0 is allowed: with a limit of 10 the tenth byte passes and the eleventh
  // fails. Counting while reading also catches a file that grows after it was opened.
  if (f.unread < 0) Fail(errors::kPathFileAccess, step);
}

std::string Files::ProtectedFileAt(const std::string& name) const {
  return ProtectedTarget(name, protected_);
}

// The reference points into a std::map, so it stays valid while other numbers are opened or
// closed, until this entry itself is erased.
Files::OpenFile& Files::Get(int number, int step) {
  auto it = open_.find(number);
  if (it == open_.end()) Fail(errors::kBadFileNumber, step);
  return it->second;
}

void Files::Write(int number, const std::string& text, int step) {
  OpenFile& f = Get(number, step);
  switch (f.kind) {
    case OpenFile::Kind::kScreen:
      screen_.Print(text);
      return;
    case OpenFile::Kind::kPrinter:
      printer_.Write(text);
      return;
    case OpenFile::Kind::kFile:
      if (f.mode == FileMode::kInput) Fail(errors::kBadFileMode, step);
      Count(FaultPlan::Operation::kWrite, step);
      // fwrite may only fill the stdio buffer, so a full disk can first show up at the flush in
      // Close.
      if (std::fwrite(text.data(), 1, text.size(), f.file) != text.size()) FailErrno(step);
      return;
  }
}

std::string Files::ReadLine(int number, int step) {
  OpenFile& f = Get(number, step);
  if (f.kind != OpenFile::Kind::kFile || f.mode != FileMode::kInput)
    Fail(errors::kBadFileMode, step);
  // Reads one byte and charges it to the input limit; EOF costs nothing.
  auto next = [&] {
    const int c = std::fgetc(f.file);
    if (c != EOF) Consume(f, 1, step);
    return c;
  };
  std::string line;
  // The mark has already been taken from the stream, so without this flag a later call would
  // return the text behind it.
  if (f.textEnded) Fail(errors::kInputPastEnd, step);
  int c = next();
  if (c == EOF) {
    if (std::ferror(f.file)) FailErrno(step);
    Fail(errors::kInputPastEnd, step);
  }
  // A mark in first place means no line is left. After some text it just ends that line: "ab" plus
  // the mark returns "ab", and the next call throws.
  if (c == kEndOfTextMark) {
    f.textEnded = true;
    Fail(errors::kInputPastEnd, step);
  }
  while (c != EOF && c != '\n' && c != '\r' && c != kEndOfTextMark) {
    line += static_cast<char>(c);
    c = next();
    // A line at its limit ends here unless its line end comes next; the rest is the next line.
    if (f.maxLine != 0 && line.size() == f.maxLine && c != EOF && c != '\n' && c != '\r' &&
        c != kEndOfTextMark) {
      std::ungetc(c, f.file);
      // next() has charged the byte just pushed back and will charge it again when it is reread,
      // so one is returned to the allowance.
      ++f.unread;
      return line;
    }
  }
  if (c == kEndOfTextMark) f.textEnded = true;
  if (c == '\r') {
    // Read without next(), so a byte that turns out to belong to the next line goes back
    // uncharged. A CR alone therefore ends a line too.
    int following = std::fgetc(f.file);
    if (following == '\n') {
      Consume(f, 1, step);
    } else if (following != EOF) {
      std::ungetc(following, f.file);
    }
  }
  return line;
}

std::string Files::ReadAll(int number, int step) {
  OpenFile& f = Get(number, step);
  if (f.kind != OpenFile::Kind::kFile) Fail(errors::kBadFileMode, step);
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.file)) > 0) {
    // Charged before the append, so the text gathered never grows past the limit.
    Consume(f, static_cast<long>(n), step);
    out.append(buf, n);
  }
  // fread returns 0 both at the end and on an error; ferror tells them apart.
  if (std::ferror(f.file)) FailErrno(step);
  return out;
}

std::string Files::ReadBytes(int number, std::size_t count, int step) {
  OpenFile& f = Get(number, step);
  if (f.kind != OpenFile::Kind::kFile) Fail(errors::kBadFileMode, step);
  std::string out(count, '\0');
  const std::size_t n = std::fread(out.data(), 1, count, f.file);
  if (n < count && std::ferror(f.file)) FailErrno(step);
  // Only the n bytes really read are charged, so a count larger than the rest of the file does not
  // by itself pass the limit.
  Consume(f, static_cast<long>(n), step);
  out.resize(n);
  return out;
}

void Files::Reserve(int number, long length, int step) {
  OpenFile& f = Get(number, step);
  if (f.kind != OpenFile::Kind::kFile || f.mode == FileMode::kInput)
    Fail(errors::kBadFileMode, step);
  // Buffered bytes must be in the file before fstat, or st_size would be too small and the
  // reserved range would start too early.
  if (std::fflush(f.file) != 0) FailErrno(step);
  struct stat st {};
  if (fstat(fileno(f.file), &st) != 0) FailErrno(step);
  if (length <= st.st_size) return;
  Count(FaultPlan::Operation::kWrite, step);
  const int result = RetryInterrupted([&] {
    // Asks only for what lies beyond the present end: with a size of 300 and a length of 1000, 700
    // bytes from offset 300.
    return ::fallocate(fileno(f.file), FALLOC_FL_KEEP_SIZE, st.st_size, length - st.st_size);
  });
  // These two errors mean that reserving is not supported; the caller carries on, and a later
  // write can still find the disk full.
  if (result != 0 && errno != EOPNOTSUPP && errno != ENOSYS) FailErrno(step);
}

bool Files::AtEnd(int number) {
  auto it = open_.find(number);
  // A number that is not open and a device have no stream; both count as ended, so a read loop
  // stops without an exception.
  if (it == open_.end() || it->second.file == nullptr || it->second.textEnded) return true;
  std::FILE* file = it->second.file;
  // Peeks one byte and pushes it back, so neither the position nor the input allowance changes. A
  // mark seen here stays in the stream for ReadLine to find.
  int c = std::fgetc(file);
  if (c == EOF) return true;
  std::ungetc(c, file);
  return c == kEndOfTextMark;
}

long Files::Length(int number, int step) {
  OpenFile& f = Get(number, step);
  if (f.file == nullptr) return 0;
  // Flushed so that the size includes bytes still in the buffer.
  std::fflush(f.file);
  struct stat st {};
  if (fstat(fileno(f.file), &st) != 0) FailErrno(step);
  return static_cast<long>(st.st_size);
}

std::string Files::GetRecord(int number, long record, int step) {
  OpenFile& f = Get(number, step);
  if (f.mode != FileMode::kRandom) Fail(errors::kBadFileMode, step);
  if (record < 1) Fail(errors::kBadRecordNumber, step);
  std::string bytes(static_cast<std::size_t>(f.recordLength), '\0');
  // Record 3 of length 128 starts at byte 256. The seek is also what stdio requires when an update
  // stream changes between writing and reading.
  if (std::fseek(f.file, (record - 1) * f.recordLength, SEEK_SET) != 0) FailErrno(step);
  std::size_t n = std::fread(bytes.data(), 1, bytes.size(), f.file);
  if (n < bytes.size() && std::ferror(f.file)) FailErrno(step);
  // Reading past the end gives zero bytes, as on the PC.
  return bytes;
}

void Files::PutRecord(int number, long record, const std::string& bytes, int step) {
  OpenFile& f = Get(number, step);
  std::string padded = bytes;
  // resize cuts as well as pads: bytes beyond the record length are dropped, so exactly one whole
  // record goes to PutRecords.
  padded.resize(static_cast<std::size_t>(f.recordLength), ' ');
  PutRecords(number, record, padded, step);
}

void Files::PutRecords(int number, long first, const std::string& bytes, int step) {
  OpenFile& f = Get(number, step);
  if (f.mode != FileMode::kRandom) Fail(errors::kBadFileMode, step);
  if (first < 1 || bytes.size() % static_cast<std::size_t>(f.recordLength) != 0)
    Fail(errors::kBadRecordNumber, step);
  // Refused before Count, so a write that cannot happen neither appears in the totals nor sets off
  // a planned fault.
  if (f.readOnly) Fail(errors::kAccessDenied, step);
  if (std::fseek(f.file, (first - 1) * f.recordLength, SEEK_SET) != 0) FailErrno(step);
  Count(FaultPlan::Operation::kWrite, step);
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.file) != bytes.size()) FailErrno(step);
  // The sync is counted after the write, so a planned sync fault leaves a write that has been
  // handed to stdio but not made durable.
  Count(FaultPlan::Operation::kSync, step);
  if (!SyncFile(f.file)) FailErrno(step);
}

void Files::Close(int number, int step) {
  auto it = open_.find(number);
  if (it == open_.end()) return;
  OpenFile f = it->second;
  // Removed before the steps that can throw: the number is free again whatever happens, and
  // CloseAll cannot close the same stream twice.
  open_.erase(it);
  if (f.kind == OpenFile::Kind::kPrinter) {
    printer_.Close(step);
    return;
  }
  if (f.file == nullptr) return;
  bool ok = true;
  if (f.mode != FileMode::kInput) {
    try {
      Count(FaultPlan::Operation::kSync, step);
    } catch (const Failure&) {
      // The table no longer knows this stream, so it has to be closed here before the fault is
      // passed on.
      std::fclose(f.file);
      throw;
    }
    ok = SyncFile(f.file);
  }
  // fclose may change errno, so the cause of a failed sync is kept; an fclose error is reported
  // only when the sync succeeded.
  int savedErrno = errno;
  if (std::fclose(f.file) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    errno = savedErrno;
    FailErrno(step);
  }
}

void Files::CloseAll() {
  // Uses neither Count nor the Fail helpers: the destructor runs this, and an exception leaving it
  // would end the program.
  for (auto& [number, f] : open_) {
    if (f.kind == OpenFile::Kind::kPrinter) printer_.Abandon();
    if (f.file != nullptr) {
      if (f.mode != FileMode::kInput) SyncFile(f.file);
      std::fclose(f.file);
    }
  }
  open_.clear();
}

void Files::Delete(const std::string& name, int step) {
  // A planned fault throws here, before unlink, so the file is still there afterwards.
  Count(FaultPlan::Operation::kDelete, step);
  if (::unlink(name.c_str()) != 0) FailPath(name, step);
}

void Files::Rename(const std::string& from, const std::string& to, int step) {
  // rename would silently replace an existing target, so that case is turned into an error first.
  if (access(to.c_str(), F_OK) == 0) Fail(errors::kFileExists, step);
  Count(FaultPlan::Operation::kRename, step);
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int err = errno;
    // ENOENT can concern either name, so this picks the one to report: the source if it is
    // missing, otherwise the target. access may change errno, hence the copy in err.
    const bool fromMissing = ::access(from.c_str(), F_OK) != 0;
    errno = err;
    FailPath(fromMissing ? from : to, step);
  }
  // Make the new directory entry durable.
  int dir = RetryInterrupted([] { return ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (dir >= 0) {
    RetryInterrupted([&] { return fsync(dir); });
    ::close(dir);
  }
}

bool Files::Exists(const std::string& name) const {
  return access(name.c_str(), F_OK) == 0;
}

}  // namespace celestra::platform
