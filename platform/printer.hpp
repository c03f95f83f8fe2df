#pragma once
// The printer on "LPT1:". The text of one report pass is collected and handed to the sink when
// the pass closes. The sink is a command that reads the text on its standard input (by default
// "lp"), or "file:PATH" to append to a file. No sink, or a sink that fails, is the PC's device
// fault (error 25); a command that has not finished within the timeout is killed and is the PC's
// device timeout (error 24).
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace celestra::platform {

class Printer {
 public:
  // sink: "" for the default "lp", a command line (split at blanks, run without a shell), or
  // "file:PATH".
  void SetSink(std::string sink) { sink_ = std::move(sink); }
  const std::string& Sink() const { return sink_; }
  // A frontend's own printer in place of the sink (a browser offers the printout as a
  // download): it is given each pass's text in printer form and returns false when it fails.
  void SetDelivery(std::function<bool(const std::string&)> delivery) {
    delivery_ = std::move(delivery);
  }
  // How long a printer command (and the spooler status query) may take.
  void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
  static constexpr std::chrono::milliseconds kDefaultTimeout{60000};

  // Starts a pass; throws Failure{25} when the sink cannot be reached.
  void Open(int step);
  bool IsOpen() const { return open_; }
  // Adds text; lines longer than the line width are broken as the printer would.
  void Write(const std::string& text);
  void SetWidth(int width) { width_ = width; }
  // Sends one carriage return, which starts a new line; the first access of a printout, so it
  // throws Failure{25} when the sink cannot be reached. Outside a pass it opens the next one.
  void CarriageReturn(int step);
  // Hands the pass to the sink; throws Failure{25} when it fails, Failure{24} when the command
  // has not finished within the timeout.
  void Close(int step);
  // Drops a pass without printing (used when all files are closed after a failure).
  void Abandon();

 private:
  bool SinkAvailable() const;
  std::vector<std::string> CommandWords() const;
  std::string sink_;
  std::function<bool(const std::string&)> delivery_;
  std::chrono::milliseconds timeout_ = kDefaultTimeout;
  // Bytes already in printer form (CR LF line ends), sent before the pending text.
  std::string sent_;
  std::string pending_;
  bool open_ = false;
  int width_ = 0;
  int column_ = 0;
};

}  // namespace celestra::platform
