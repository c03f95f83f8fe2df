#include "platform/printer.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "base/failure.hpp"
#include "tests/support/scratch_directory.hpp"

namespace celestra::platform {
namespace {

using namespace std::chrono_literals;

class PrinterTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.Path(name); }
  void WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A printer command: a shell script in the scratch directory.
  std::string Script(const std::string& name, const std::string& body) const {
    WriteFile(name, body);
    return "sh " + Path(name);
  }

  // Prints text as one pass; the error number thrown, or 0.
  static int Print(Printer& printer, const std::string& text) {
    try {
      printer.Open(1);
      printer.Write(text);
      printer.Close(1);
    } catch (const Failure& failure) {
      return failure.code;
    }
    return 0;
  }

  celestra::testing::ScratchDirectory dir_{"celestra-printer"};
};

// Signals arriving without SA_RESTART, as a terminal resize reaches the interactive program:
// every blocking call of the spooler is interrupted again and again.
class Interruptions {
 public:
  Interruptions() : target_(pthread_self()) {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGWINCH, &action, &previous_);
    sender_ = std::thread([this] {
      while (!stop_) {
        pthread_kill(target_, SIGWINCH);
        std::this_thread::sleep_for(2ms);
      }
    });
  }
  ~Interruptions() {
    stop_ = true;
    sender_.join();
    sigaction(SIGWINCH, &previous_, nullptr);
  }

 private:
  pthread_t target_;
  struct sigaction previous_ {};
  std::atomic<bool> stop_{false};
  std::thread sender_;
};

TEST_F(PrinterTest, InterruptedWaitsStillSeeHowTheCommandEnded) {
  // A command that fails only after a while must not be taken for one that printed, and a
  // printout larger than the pipe must reach a slow reader whole.
  const std::string small = "LINE\r\n";
  const std::string big(300000, 'x');
  struct Case {
    const char* name;
    const char* script;
    const std::string& text;
    int expected;
  } cases[] = {
      {"late failure", "cat >/dev/null; sleep 0.5; exit 1\n", small, 25},
      {"slow reader", "sleep 0.5; cat > out.txt\n", big, 0},
  };
  for (const auto& c : cases) {
    Printer printer;
    printer.SetSink(Script("printer.sh", std::string("cd ") + dir_.path() + "\n" + c.script));
    std::filesystem::remove(Path("out.txt"));
    int code;
    {
      Interruptions signals;
      code = Print(printer, c.text);
    }
    EXPECT_EQ(code, c.expected) << c.name;
    if (c.expected == 0) {
      const std::string printed = ReadFile("out.txt");
      EXPECT_EQ(printed.size(), c.text.size()) << c.name;
      EXPECT_TRUE(printed == c.text) << c.name;
    }
  }
}

TEST_F(PrinterTest, CommandThatNeverEndsIsKilledAsDeviceTimeout) {
  // Either waiting for the command to take its input or waiting for it to exit.
  const std::string small = "LINE\r\n";
  const std::string big(1 << 20, 'x');
  struct Case {
    const char* name;
    const std::string& text;
  } cases[] = {{"never exits", small}, {"never reads", big}};
  for (const auto& c : cases) {
    std::filesystem::remove(Path("pid"));
    Printer printer;
    printer.SetSink(Script("hang.sh", "echo $$ > " + Path("pid") + "\nsleep 30\n"));
    printer.SetTimeout(500ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Print(printer, c.text), 24) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << c.name;
    // The command is gone (reaped, so not even a zombie); on a busy machine it may have been
    // killed before it could say who it was.
    const int pid = std::atoi(ReadFile("pid").c_str());
    if (pid > 0) {
      EXPECT_NE(kill(pid, 0), 0) << c.name;
    }
  }
  // Within the time limit the command prints as usual.
  Printer printer;
  printer.SetSink(Script("slow.sh", "sleep 0.2; cat > " + Path("out.txt") + "\n"));
  printer.SetTimeout(5s);
  EXPECT_EQ(Print(printer, small), 0);
  EXPECT_EQ(ReadFile("out.txt"), small);
}

TEST_F(PrinterTest, CarriageReturnStartsANewLineInThePrintout) {
  Printer printer;
  printer.SetSink("file:" + Path("printed.txt"));
  // Before a pass (the printer-ready wait ahead of a hardcopy) and within one (the
  // paper-change pause between batches).
  printer.CarriageReturn(1);
  printer.Open(1);
  printer.Write("FIRST\r\n");
  printer.CarriageReturn(1);
  printer.Write("SECOND\r\n");
  printer.Close(1);
  EXPECT_EQ(ReadFile("printed.txt"), "\r\nFIRST\r\n\r\nSECOND\r\n");

  Printer off;
  off.SetSink("/nonexistent/lp");
  try {
    off.CarriageReturn(7);
    ADD_FAILURE() << "a printer that is off takes a carriage return";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, 25);
    EXPECT_EQ(failure.step, 7);
  }
}

}  // namespace
}  // namespace celestra::platform
