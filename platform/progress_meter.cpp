/*
 * Formats a one-line progress report and repaints it in place on a stream. ProgressLine depends on
 * its arguments alone; the meter adds the clock, the limit on redraws and the memory of whether a
 * line is on the terminal. Update draws over the previous line, and Finish wipes it and switches
 * the meter off for good.
 */
#include "platform/progress_meter.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/standard_streams.hpp"

namespace celestra::platform {
namespace {

constexpr double kRedrawInterval = 0.1;
constexpr int kDefaultWidth = 80;

// A steady clock, so that setting the system time does not disturb the rate or the redraws.
double MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// 1234 as "1234", 56789 as "56.8k", 1234567 as "1.23M".
std::string ShortCount(double value) {
  char text[32];
  if (value >= 1e6) {
    std::snprintf(text, sizeof text, "%.3gM", value / 1e6);
  } else if (value >= 1e4) {
    std::snprintf(text, sizeof text, "%.3gk", value / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.0f", value);
  }
  return text;
}

std::string Duration(double seconds) {
  // Rounded up, so 0.2 seconds left shows as 0:01 rather than 0:00. The cap is 99:59:59, which
  // also keeps a huge estimate within the integer's range.
  const auto whole = static_cast<long long>(std::ceil(std::min(seconds, 359999.0)));
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

int TerminalWidth() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultWidth;
}

}  // namespace

std::string ProgressLine(const std::string& label, const std::string& unit, std::uint64_t done,
                         std::uint64_t total, double seconds, int width) {
  // Without this limit `total - done` below would wrap round, being unsigned, and the bar would be
  // overfilled.
  done = std::min(done, total);
  // Work of no units counts as complete, which avoids dividing by zero.
  const double share = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
  char percent[8];
  // Cut, not rounded: 999 of 1000 shows as 99%.
  std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(share * 100));
  std::string tail = std::string(" ") + percent;
  if (seconds > 0 && done > 0) {
    const double rate = static_cast<double>(done) / seconds;
    tail += "  " + ShortCount(rate) + " " + unit + "/s  " +
            Duration(static_cast<double>(total - done) / rate) + " left";
  }
  // The last column stays free, so that a full line never wraps on terminals that wrap there.
  const int room = width - 1 - static_cast<int>(label.size() + tail.size()) - 3;
  std::string line = label + " ";
  // The 3 taken off above is the space after the label and the two brackets. With width 80, a
  // label of 6 and a tail of 5, room is 65, so the bar gets its full 40 and half done fills 20.
  // Under 5 columns the bar is left out.
  if (room >= 5) {
    const int bar = std::min(room, 40);
    const int filled = static_cast<int>(share * bar);
    line += "[" + std::string(static_cast<std::size_t>(filled), '#') +
            std::string(static_cast<std::size_t>(bar - filled), '.') + "]";
  }
  line += tail;
  if (static_cast<int>(line.size()) > width - 1)
    line.resize(static_cast<std::size_t>(std::max(width - 1, 0)));
  return line;
}

ProgressMeter::ProgressMeter(std::string label, std::string unit, std::uint64_t total, bool enabled,
                             std::ostream& out, std::function<double()> now, int width)
    : label_(std::move(label)),
      unit_(std::move(unit)),
      total_(total),
      enabled_(enabled),
      out_(&out),
      now_(now ? std::move(now) : std::function<double()>(MonotonicSeconds)),
      width_(width > 0 ? width : kDefaultWidth) {
  // Both times start equal, so work that ends within the first interval draws nothing.
  start_ = lastDraw_ = now_();
}

ProgressMeter ProgressMeter::OnStandardError(std::string label, std::string unit,
                                             std::uint64_t total, bool quiet) {
  const bool terminal = !quiet && isatty(STDERR_FILENO) == 1;
  return ProgressMeter(std::move(label), std::move(unit), total, terminal,
                       platform::StandardError(), {}, terminal ? TerminalWidth() : kDefaultWidth);
}

void ProgressMeter::Update(std::uint64_t done) {
  if (!enabled_) return;
  const double now = now_();
  if (now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  *out_ << "\r" << ProgressLine(label_, unit_, done, total_, now - start_, width_) << "\x1b[K"
        << std::flush;
  drawn_ = true;
}

// Clearing both flags makes a second call harmless, such as the destructor's after an explicit
// one.
void ProgressMeter::Finish() {
  if (enabled_ && drawn_) *out_ << "\r\x1b[K" << std::flush;
  enabled_ = false;
  drawn_ = false;
}

}  // namespace celestra::platform
