#pragma once
// The progress line of long batch work on standard error: a bar, the share done, the rate and
// the time left, redrawn in place at most ten times a second and wiped when the work ends. It
// is drawn only when standard error is a terminal, so that it never lands in a log or a pipe,
// and never on standard output.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace celestra::platform {

// The line for `done` of `total` units after `seconds`, at most `width` columns: the label, a
// bar, the percentage, the rate in units per second and the time left (once a rate is known).
std::string ProgressLine(const std::string& label, const std::string& unit, std::uint64_t done,
                         std::uint64_t total, double seconds, int width);

class ProgressMeter {
 public:
  // Draws on `out` when `enabled`; `now` gives seconds from any fixed point (a monotonic clock
  // when not given) and `width` the columns of the line.
  ProgressMeter(std::string label, std::string unit, std::uint64_t total, bool enabled,
                std::ostream& out, std::function<double()> now = {}, int width = 0);
  // The meter of a batch command on standard error: drawn when standard error is a terminal and
  // `quiet` is not set, as wide as the terminal.
  static ProgressMeter OnStandardError(std::string label, std::string unit, std::uint64_t total,
                                       bool quiet);
  ~ProgressMeter() { Finish(); }
  ProgressMeter(ProgressMeter&&) = default;
  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;

  // Records `done` units; redraws when a tenth of a second has passed since the start or the
  // last redraw.
  void Update(std::uint64_t done);
  // Wipes the line (when one was drawn); later updates draw nothing.
  void Finish();
  bool enabled() const { return enabled_; }

 private:
  std::string label_;
  std::string unit_;
  std::uint64_t total_;
  bool enabled_;
  std::ostream* out_;
  std::function<double()> now_;
  int width_;
  double start_ = 0;
  double lastDraw_ = 0;
  bool drawn_ = false;
};

}  // namespace celestra::platform
