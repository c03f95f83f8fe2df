#pragma once
// With --json, a failure is also reported as one JSON object on standard error, after the
// messages: {"error": "the messages", "status": N}, so that a script can tell the kinds of
// failure apart by the status without reading the words.
#include <memory>
#include <string>
#include <vector>

namespace celestra::app {

class JsonFailureReport {
 public:
  // Active when `args` (the program's arguments) ask for JSON output; from then on what is
  // written to the standard error stream is kept as well as written.
  explicit JsonFailureReport(const std::vector<std::string>& args);
  ~JsonFailureReport();
  JsonFailureReport(const JsonFailureReport&) = delete;
  JsonFailureReport& operator=(const JsonFailureReport&) = delete;

  // Writes the object when `status` is not 0; returns `status`.
  int Finish(int status);

  // The object's line for the messages `messages` and `status`.
  static std::string ObjectLine(const std::string& messages, int status);

 private:
  class Recorder;
  bool wanted_ = false;
  std::unique_ptr<Recorder> recorder_;
};

}  // namespace celestra::app
