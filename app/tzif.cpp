#include "app/tzif.hpp"

#include <algorithm>
#include <limits>

namespace celestra::app {
namespace {

// The beginning and end of time: far enough out for every date the program takes, near enough
// to zero that a day or an offset added to them cannot overflow.
constexpr std::int64_t kBeginning = std::numeric_limits<std::int64_t>::min() / 4;
constexpr std::int64_t kEnd = std::numeric_limits<std::int64_t>::max() / 4;
constexpr std::int64_t kDay = 86400;
// More than any zone has (the largest hold a few hundred transitions and a dozen types).
constexpr std::uint32_t kMaxTransitions = 1u << 16;
constexpr std::uint32_t kMaxTypes = 256;
constexpr std::uint32_t kMaxChars = 1u << 12;
constexpr std::size_t kHeaderSize = 44;

std::uint64_t BigEndian(std::string_view bytes, std::size_t at, int width) {
  std::uint64_t v = 0;
  for (int i = 0; i < width; ++i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

struct Counts {
  std::uint32_t isut, isstd, leap, time, type, chars;
  // The length of the data block that follows the header, for transition times of `width`
  // bytes.
  std::size_t DataSize(std::size_t width) const {
    return time * width + time + type * 6u + chars + leap * (width + 4) + isstd + isut;
  }
};

bool ReadHeader(std::string_view bytes, std::size_t at, char& version, Counts& counts) {
  if (bytes.size() < at + kHeaderSize || bytes.substr(at, 4) != "TZif") return false;
  version = bytes[at + 4];
  std::uint32_t c[6];
  for (int i = 0; i < 6; ++i)
    c[i] =
        static_cast<std::uint32_t>(BigEndian(bytes, at + 20 + 4 * static_cast<std::size_t>(i), 4));
  counts = {c[0], c[1], c[2], c[3], c[4], c[5]};
  return counts.time <= kMaxTransitions && counts.type >= 1 && counts.type <= kMaxTypes &&
         counts.chars <= kMaxChars && counts.isut <= kMaxTypes && counts.isstd <= kMaxTypes &&
         counts.leap <= kMaxTransitions &&
         bytes.size() - at - kHeaderSize >= counts.DataSize(version == 0 ? 4 : 8);
}

}  // namespace

std::optional<TzifZone> TzifZone::Parse(std::string_view bytes) {
  char version = 0;
  Counts counts{};
  if (!ReadHeader(bytes, 0, version, counts)) return std::nullopt;
  std::size_t at = kHeaderSize;
  std::size_t width = 4;
  if (version != 0) {
    // Version 2 and later repeat the data with 64-bit times after the 32-bit block.
    at += counts.DataSize(4);
    char again = 0;
    if (!ReadHeader(bytes, at, again, counts) || again != version) return std::nullopt;
    at += kHeaderSize;
    width = 8;
  }
  // Leap-second zones count in other seconds than the civil ones; the program has no use
  // for them.
  if (counts.leap != 0) return std::nullopt;

  TzifZone zone;
  std::size_t times = at;
  std::size_t indices = times + counts.time * width;
  std::size_t types = indices + counts.time;
  std::size_t chars = types + counts.type * 6u;
  std::string_view text = bytes.substr(chars, counts.chars);
  for (std::uint32_t i = 0; i < counts.type; ++i) {
    std::size_t entry = types + i * 6u;
    auto offset = static_cast<std::int32_t>(BigEndian(bytes, entry, 4));
    auto summer = static_cast<unsigned char>(bytes[entry + 4]);
    auto index = static_cast<unsigned char>(bytes[entry + 5]);
    if (summer > 1 || index >= counts.chars || offset <= -kDay || offset >= kDay)
      return std::nullopt;
    std::string_view name = text.substr(index);
    zone.types_.push_back({offset, summer != 0, std::string(name.substr(0, name.find('\0')))});
  }
  std::int64_t previous = kBeginning;
  for (std::uint32_t i = 0; i < counts.time; ++i) {
    std::uint64_t raw = BigEndian(bytes, times + i * width, static_cast<int>(width));
    std::int64_t when =
        width == 4 ? static_cast<std::int32_t>(raw) : static_cast<std::int64_t>(raw);
    when = std::clamp(when, kBeginning, kEnd);
    auto type = static_cast<unsigned char>(bytes[indices + i]);
    if (type >= counts.type || (i > 0 && when <= previous)) return std::nullopt;
    zone.transitions_.push_back({when, type});
    previous = when;
  }
  if (zone.transitions_.empty() || zone.transitions_.front().at != kBeginning) {
    // Before its first transition a zone keeps its first standard-time type.
    std::size_t first = 0;
    while (first < zone.types_.size() && zone.types_[first].summer) ++first;
    if (first == zone.types_.size()) first = 0;
    zone.transitions_.insert(zone.transitions_.begin(), {kBeginning, first});
  }
  // A transition that changes nothing (same offset, abbreviation and summer flag) is no
  // boundary: the periods on both sides are one.
  std::vector<Transition> kept;
  for (const auto& t : zone.transitions_) {
    if (!kept.empty()) {
      const Type& a = zone.types_[kept.back().type];
      const Type& b = zone.types_[t.type];
      if (a.offset == b.offset && a.summer == b.summer && a.abbreviation == b.abbreviation)
        continue;
    }
    kept.push_back(t);
  }
  zone.transitions_ = std::move(kept);
  return zone;
}

TzifPeriod TzifZone::PeriodBefore(std::size_t next) const {
  std::size_t n = transitions_.size();
  std::size_t current = next == 0 ? 0 : next - 1;
  std::size_t following = current + 1;
  TzifPeriod p;
  p.begin = next == 0 ? kBeginning : transitions_[current].at;
  p.end = following < n ? transitions_[following].at : kEnd;
  const Type& type = types_[transitions_[current].type];
  p.offset = type.offset;
  p.summer = type.summer;
  p.abbreviation = type.abbreviation;
  return p;
}

TzifPeriod TzifZone::AtUniversal(std::int64_t universal) const {
  auto after = std::upper_bound(transitions_.begin(), transitions_.end(), universal,
                                [](std::int64_t t, const Transition& tr) { return t < tr.at; });
  return PeriodBefore(static_cast<std::size_t>(after - transitions_.begin()));
}

TzifLocal TzifZone::AtLocal(std::int64_t local) const {
  // The first transition that lies after the local time read at the offset it brings in.
  std::size_t next =
      static_cast<std::size_t>(std::upper_bound(transitions_.begin(), transitions_.end(), local,
                                                [this](std::int64_t t, const Transition& tr) {
                                                  return t - types_[tr.type].offset < tr.at;
                                                }) -
                               transitions_.begin());
  TzifLocal result;
  result.first = PeriodBefore(next);
  std::int64_t universal = local - result.first.offset;
  if (universal < result.first.begin + kDay && next != 0) {
    // Near the start of its period: the time may also exist in the period before.
    TzifPeriod before = PeriodBefore(next - 1);
    if (local - before.offset < before.end && before.end != result.first.end) {
      result.kind = TzifLocal::Kind::kAmbiguous;
      result.second = std::move(result.first);
      result.first = std::move(before);
    }
  } else if (universal >= result.first.end && next != transitions_.size()) {
    // Past the end of its period at its own offset: in a gap when the next period has not
    // begun at the next period's offset either.
    TzifPeriod after = PeriodBefore(next + 1);
    if (local - after.offset < after.begin) {
      result.kind = TzifLocal::Kind::kSkipped;
      result.second = std::move(after);
    }
  }
  return result;
}

}  // namespace celestra::app
