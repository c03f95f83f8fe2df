#pragma once
// One zone of the tz database as its compiled TZif file holds it (RFC 8536): the offsets in
// force between its transitions, looked up at a local time. Only the one file a lookup needs
// is read, never the whole database.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace celestra::app {

struct TzifPeriod {
  std::int64_t begin = 0, end = 0;  // seconds since 1970 UT; the period is [begin, end)
  int offset = 0;                   // seconds east of Greenwich
  bool summer = false;
  std::string abbreviation;
};

struct TzifLocal {
  enum class Kind { kUnique, kAmbiguous, kSkipped };
  Kind kind = Kind::kUnique;
  // kUnique: the period in `first`. kAmbiguous: the first pass in `first`, the second in
  // `second`. kSkipped: the period before the gap in `first`, after it in `second`.
  TzifPeriod first, second;
};

class TzifZone {
 public:
  // The zone in the bytes of a TZif file (version 1 to 4, the 64-bit data where there is
  // any); nullopt when they are not a well-formed one without leap seconds.
  static std::optional<TzifZone> Parse(std::string_view bytes);

  // The period or periods that a local time (seconds since 1970-01-01 00:00 local) falls in.
  // Before the first transition the zone's first standard-time type applies, after the last
  // one the last transition's type.
  TzifLocal AtLocal(std::int64_t localSeconds) const;
  // The period that a universal time (seconds since 1970) falls in.
  TzifPeriod AtUniversal(std::int64_t universalSeconds) const;

 private:
  struct Type {
    int offset;
    bool summer;
    std::string abbreviation;
  };
  struct Transition {
    std::int64_t at;
    std::size_t type;
  };
  TzifPeriod PeriodBefore(std::size_t next) const;

  std::vector<Type> types_;
  std::vector<Transition> transitions_;  // the first at the beginning of time
};

}  // namespace celestra::app
