#pragma once
// The time-of-day clock: seconds since midnight with fractions.
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace celestra::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double SecondsSinceMidnight() = 0;
  // Called by busy-wait loops between readings: the real clock sleeps a little, the virtual
  // clock moves forward, so waits end without burning a core.
  virtual void Idle() = 0;
  // Today's date as month, day, year.
  virtual void Today(int& month, int& day, int& year) = 0;
};

class RealClock : public Clock {
 public:
  double SecondsSinceMidnight() override {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    double frac = duration<double>(now.time_since_epoch()).count();
    frac -= std::floor(frac);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
  }
  void Idle() override { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }
  void Today(int& month, int& day, int& year) override {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    month = local.tm_mon + 1;
    day = local.tm_mday;
    year = local.tm_year + 1900;
  }
};

// Starts at 12:00:00 on 2000-01-01 and moves only while the program waits on it.
class VirtualClock : public Clock {
 public:
  double SecondsSinceMidnight() override { return seconds_; }
  void Idle() override {
    seconds_ += 0.01;
    if (seconds_ >= 86400.0) seconds_ -= 86400.0;
  }
  void Today(int& month, int& day, int& year) override {
    month = 1;
    day = 1;
    year = 2000;
  }

 private:
  double seconds_ = 43200.0;
};

}  // namespace celestra::platform
