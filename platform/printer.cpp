#include "platform/printer.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "engine/failure.hpp"
#include "platform/checked_files.hpp"

namespace celestra::platform {
namespace {
constexpr int kDeviceFault = 25;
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

// The standard output of a command run without a shell in the C locale (so that its messages
// can be read), or nothing when it cannot be run or does not exit with status 0.
std::optional<std::string> CommandOutput(std::vector<std::string> words) {
  int pipeFds[2];
  if (words.empty() || pipe(pipeFds) != 0) return std::nullopt;
  pid_t pid = fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 2);
    }
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    setenv("LC_ALL", "C", 1);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  ::close(pipeFds[1]);
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// Whether the print spooler's destination for an `lp` command line can take a job now. A
// stopped queue still accepts jobs from lp and only holds them, so lp's exit status does not
// tell; the spooler's status does: the destination (lp's -d, else the default) must not be
// disabled nor refusing jobs, and there must be a destination at all. When lpstat is missing
// or fails, nothing is known here and lp's own exit status decides.
bool SpoolerDestinationReady(const std::vector<std::string>& lpWords) {
  std::string destination;
  for (std::size_t i = 1; i < lpWords.size(); ++i) {
    if (lpWords[i] == "-d" && i + 1 < lpWords.size())
      destination = lpWords[i + 1];
    else if (lpWords[i].rfind("-d", 0) == 0 && lpWords[i].size() > 2)
      destination = lpWords[i].substr(2);
  }
  if (!OnPath("lpstat")) return true;
  auto status = CommandOutput({"lpstat", "-d", "-p", "-a"});
  if (!status) return true;
  std::stringstream lines(*status);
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
  if (IsFileSink(sink_)) {
    const CheckedFile sink = OpenChecked(sink_.substr(5), O_WRONLY | O_APPEND | O_CREAT,
                                         Devices::kTerminalOrNull, 0, 0644);
    if (sink.fd < 0) return false;
    ::close(sink.fd);
    return true;
  }
  auto words = CommandWords();
  if (words.empty() || !OnPath(words[0])) return false;
  return !IsLpCommand(words[0]) || SpoolerDestinationReady(words);
}

void Printer::Open(int step) {
  if (!SinkAvailable()) throw Failure{kDeviceFault, step};
  open_ = true;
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
  pending_.clear();
}

void Printer::Close(int step) {
  if (!open_) return;
  open_ = false;
  std::string text = ToPrinterLines(pending_);
  pending_.clear();
  if (text.empty()) return;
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
  auto words = CommandWords();
  int pipeFds[2];
  if (words.empty() || pipe(pipeFds) != 0) throw Failure{kDeviceFault, step};
  pid_t pid = fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    throw Failure{kDeviceFault, step};
  }
  if (pid == 0) {
    dup2(pipeFds[0], 0);
    int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  ::close(pipeFds[0]);
  auto previous = std::signal(SIGPIPE, SIG_IGN);
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(pipeFds[1], text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(pipeFds[1]);
  std::signal(SIGPIPE, previous);
  int status = 0;
  waitpid(pid, &status, 0);
  if (done < text.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw Failure{kDeviceFault, step};
}

}  // namespace celestra::platform
