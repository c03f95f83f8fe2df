#include "platform/printer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "base/failure.hpp"
#include "platform/checked_files.hpp"
#include "platform/interrupted.hpp"

namespace celestra::platform {
namespace {
constexpr int kDeviceTimeout = 24;
constexpr int kDeviceFault = 25;
// The most of a status query's output that is kept (the spooler's list of queues).
constexpr std::size_t kCommandOutputLimit = 1 << 20;
constexpr const char* kFilePrefix = "file:";

bool IsFileSink(const std::string& sink) {
  return sink.rfind(kFilePrefix, 0) == 0;
}

// Finds a program on PATH the way execvp would.
bool OnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

enum class CommandEnd { kSucceeded, kFailed, kTimedOut };

// Milliseconds left until a deadline, at least 0 and at most what poll can wait.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<long long>(left.count(), 0, std::numeric_limits<int>::max()));
}

// In the child: the command in a process group of its own, reading `input` and writing to
// `output` (or /dev/null), its errors to /dev/null; in the C locale when its output is read.
[[noreturn]] void ExecCommand(std::vector<std::string>& words, int input, int output,
                              bool cLocale) {
  setpgid(0, 0);
  int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  dup2(input, 0);
  dup2(output >= 0 ? output : devnull, 1);
  dup2(devnull, 2);
  if (cLocale) setenv("LC_ALL", "C", 1);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// The exchange with a running command: `input` written to `toChild` (closed once it is all
// written, or at once when it is empty), and what `fromChild` gives appended to `output` up to
// the limit, until both pipes are closed or the deadline passes. Closes the pipes it ends.
struct PipeExchange {
  bool writeFailed = false;
  bool timedOut = false;
};
PipeExchange ExchangeWithCommand(int& toChild, int& fromChild, const std::string& input,
                                 std::string* output,
                                 std::chrono::steady_clock::time_point deadline) {
  PipeExchange end;
  std::size_t written = 0;
  if (input.empty()) {
    ::close(toChild);
    toChild = -1;
  }
  while (toChild >= 0 || fromChild >= 0) {
    pollfd fds[2];
    nfds_t count = 0;
    if (toChild >= 0) fds[count++] = {toChild, POLLOUT, 0};
    if (fromChild >= 0) fds[count++] = {fromChild, POLLIN, 0};
    int ready = poll(fds, count, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      end.timedOut = ready == 0;
      end.writeFailed = end.writeFailed || ready < 0;
      break;
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == toChild) {
        ssize_t n = ::write(toChild, input.data() + written, input.size() - written);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n > 0) written += static_cast<std::size_t>(n);
        if (n <= 0 || written == input.size()) {
          end.writeFailed = end.writeFailed || written < input.size();
          ::close(toChild);
          toChild = -1;
        }
      } else {
        char buf[4096];
        ssize_t n = ::read(fromChild, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n > 0 && output->size() < kCommandOutputLimit) {
          output->append(buf, static_cast<std::size_t>(n));
        } else if (n <= 0) {
          ::close(fromChild);
          fromChild = -1;
        }
      }
    }
  }
  return end;
}

// Waits for the command to exit until the deadline (not at all when it has already passed); a
// command that is still running then is killed with its group. True when it exited by itself,
// with its status in `status`.
bool ReapCommand(pid_t pid, std::chrono::steady_clock::time_point deadline, bool& timedOut,
                 int& status) {
  bool reaped = false;
  while (!timedOut) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      reaped = true;
      break;
    }
    if (done < 0 && errno != EINTR) break;
    if (MillisecondsLeft(deadline) == 0) {
      timedOut = true;
      break;
    }
    timespec pause{0, 5'000'000};
    nanosleep(&pause, nullptr);  // an interruption only shortens the pause
  }
  if (!reaped) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    RetryInterrupted([&] { return waitpid(pid, &status, 0); });
  }
  return reaped;
}

// Runs a command without a shell, in a process group of its own, with `input` on its standard
// input and, when `output` is given, its standard output collected there (in the C locale, so
// that its messages can be read). Signals that interrupt the waiting (a terminal resize) are
// waited through. A command that has not exited within the timeout is killed with its group.
CommandEnd RunCommand(std::vector<std::string> words, const std::string& input, std::string* output,
                      std::chrono::milliseconds timeout) {
  if (words.empty()) return CommandEnd::kFailed;
  int toChild[2];
  int fromChild[2] = {-1, -1};
  if (pipe2(toChild, O_CLOEXEC) != 0) return CommandEnd::kFailed;
  if (output != nullptr && pipe2(fromChild, O_CLOEXEC) != 0) {
    ::close(toChild[0]);
    ::close(toChild[1]);
    return CommandEnd::kFailed;
  }
  auto closeAll = [&] {
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
      if (fd >= 0) ::close(fd);
  };
  pid_t pid = fork();
  if (pid < 0) {
    closeAll();
    return CommandEnd::kFailed;
  }
  if (pid == 0) ExecCommand(words, toChild[0], fromChild[1], output != nullptr);
  setpgid(pid, pid);  // also here, so that the group exists whichever process runs first
  ::close(toChild[0]);
  toChild[0] = -1;
  if (output != nullptr) {
    ::close(fromChild[1]);
    fromChild[1] = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  fcntl(toChild[1], F_SETFL, O_NONBLOCK);
  // The command may stop reading early (and even exit): a closed pipe is then an error of its
  // own, not the end of the program.
  auto previous = std::signal(SIGPIPE, SIG_IGN);
  PipeExchange exchange = ExchangeWithCommand(toChild[1], fromChild[0], input, output, deadline);
  closeAll();
  std::signal(SIGPIPE, previous);
  int status = 0;
  const bool reaped = ReapCommand(pid, deadline, exchange.timedOut, status);
  if (exchange.timedOut) return CommandEnd::kTimedOut;
  if (!reaped || exchange.writeFailed || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return CommandEnd::kFailed;
  return CommandEnd::kSucceeded;
}

// Whether the print spooler's destination for an `lp` command line can take a job now. A
// stopped queue still accepts jobs from lp and only holds them, so lp's exit status does not
// tell; the spooler's status does: the destination (lp's -d, else the default) must not be
// disabled nor refusing jobs, and there must be a destination at all. When lpstat is missing
// or fails, nothing is known here and lp's own exit status decides.
bool SpoolerDestinationReady(const std::vector<std::string>& lpWords,
                             std::chrono::milliseconds timeout) {
  std::string destination;
  for (std::size_t i = 1; i < lpWords.size(); ++i) {
    if (lpWords[i] == "-d" && i + 1 < lpWords.size())
      destination = lpWords[i + 1];
    else if (lpWords[i].rfind("-d", 0) == 0 && lpWords[i].size() > 2)
      destination = lpWords[i].substr(2);
  }
  if (!OnPath("lpstat")) return true;
  std::string status;
  if (RunCommand({"lpstat", "-d", "-p", "-a"}, "", &status, timeout) != CommandEnd::kSucceeded)
    return true;
  std::stringstream lines(status);
  std::string line;
  std::vector<std::string> report;
  while (std::getline(lines, line)) report.push_back(line);
  if (destination.empty()) {
    for (const auto& l : report) {
      const std::string marker = "system default destination: ";
      if (l.rfind(marker, 0) == 0) destination = l.substr(marker.size());
      if (l.rfind("no system default destination", 0) == 0) return false;
    }
    if (destination.empty()) return true;
  }
  destination = destination.substr(0, destination.find('/'));  // an instance prints on its queue
  for (const auto& l : report) {
    if (l.rfind("printer " + destination + " disabled", 0) == 0) return false;
    if (l.rfind(destination + " not accepting requests", 0) == 0) return false;
  }
  return true;
}

bool IsLpCommand(const std::string& program) {
  return program == "lp" ||
         (program.size() > 3 && program.compare(program.size() - 3, 3, "/lp") == 0);
}

// The printed text with every line ended by CR LF, whether it came with CR, LF or both.
std::string ToPrinterLines(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

std::vector<std::string> Printer::CommandWords() const {
  std::vector<std::string> words;
  std::stringstream in(sink_.empty() ? std::string("lp") : sink_);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

bool Printer::SinkAvailable() const {
  if (delivery_) return true;
  if (IsFileSink(sink_)) {
    const CheckedFile sink = OpenChecked(sink_.substr(5), O_WRONLY | O_APPEND | O_CREAT,
                                         Devices::kTerminalOrNull, 0, 0644);
    if (sink.fd < 0) return false;
    ::close(sink.fd);
    return true;
  }
  auto words = CommandWords();
  if (words.empty() || !OnPath(words[0])) return false;
  return !IsLpCommand(words[0]) || SpoolerDestinationReady(words, timeout_);
}

void Printer::Open(int step) {
  if (!SinkAvailable()) throw Failure{kDeviceFault, step};
  open_ = true;
  pending_.clear();
  column_ = 0;
}

void Printer::CarriageReturn(int step) {
  if (!SinkAvailable()) throw Failure{kDeviceFault, step};
  sent_ += ToPrinterLines(pending_) + "\r\n";
  pending_.clear();
  column_ = 0;
}

void Printer::Write(const std::string& text) {
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      column_ = 0;
    } else if (width_ > 0 && column_ >= width_) {
      pending_ += "\r\n";
      column_ = 0;
    }
    pending_ += c;
    if (c != '\r' && c != '\n') ++column_;
  }
}

void Printer::Abandon() {
  open_ = false;
  sent_.clear();
  pending_.clear();
}

void Printer::Close(int step) {
  if (!open_) return;
  open_ = false;
  std::string text = sent_ + ToPrinterLines(pending_);
  sent_.clear();
  pending_.clear();
  if (text.empty()) return;
  if (delivery_) {
    if (!delivery_(text)) throw Failure{kDeviceFault, step};
    return;
  }
  if (IsFileSink(sink_)) {
    // A FIFO or device named as the sink is refused at once rather than waited on.
    const CheckedFile sink = OpenChecked(sink_.substr(5), O_WRONLY | O_CREAT | O_APPEND,
                                         Devices::kTerminalOrNull, 0, 0644);
    FILE* f = sink.fd >= 0 ? fdopen(sink.fd, "ab") : nullptr;
    if (f == nullptr && sink.fd >= 0) ::close(sink.fd);
    bool ok = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f != nullptr) ok = (std::fclose(f) == 0) && ok;
    if (!ok) throw Failure{kDeviceFault, step};
    return;
  }
  switch (RunCommand(CommandWords(), text, nullptr, timeout_)) {
    case CommandEnd::kSucceeded:
      return;
    case CommandEnd::kTimedOut:
      throw Failure{kDeviceTimeout, step};
    case CommandEnd::kFailed:
      throw Failure{kDeviceFault, step};
  }
}

}  // namespace celestra::platform
