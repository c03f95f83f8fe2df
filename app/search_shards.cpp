#include "app/search_shards.hpp"

#include <charconv>
#include <cstdio>

#include "chart/chart_json.hpp"

namespace celestra::app {
namespace {

constexpr std::string_view kTextStart = "CELESTRA SEARCH SHARD ";

// 64-bit FNV-1a: a digest that tells two chart files apart.
std::uint64_t Digest(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : bytes) {
    hash ^= byte;
    // The product wraps modulo 2^64, which is well defined for unsigned numbers and part of the
    // hash.
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string YearsText(std::int32_t oldest, std::int32_t youngest) {
  return std::to_string(oldest) + "-" + std::to_string(youngest);
}

// The shortest text that reads back as the same single-precision value.
std::string FloatText(float value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

const char* OnOff(bool on) {
  return on ? "on" : "off";
}

// A decimal whole number from the start of text, 1..2^31-1; its digits are taken off.
std::optional<std::int32_t> TakeNumber(std::string_view& text) {
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A leading zero is refused so that each number has one spelling, and a value too large for 32
  // bits fails in from_chars. From "3 OF 8: ..." this takes 3 and leaves " OF 8: ...".
  if (ec != std::errc() || value < 1 || end == text.data() || text[0] == '0') return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  // substr stops at the end of the text, so a text shorter than the prefix compares unequal rather
  // than reading past it.
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

bool PlainAscii(std::string_view text) {
  // Bytes above 127 fail whether char is signed (below the space) or unsigned (above the tilde).
  for (char ch : text)
    if (ch < ' ' || ch > '~') return false;
  return true;
}

}  // namespace

std::string SearchDescription(const compare::SearchSelection& selection,
                              const compare::CompatibilityCriteria& criteria,
                              const compare::ComparisonSwitches& switches,
                              std::string_view chartFile) {
  std::string text;
  if (selection.pairing == compare::Pairing::kAll) {
    text = "--all";
  } else {
    text = "--records ";
    // Records are listed in the order given: 3,5 and 5,3 give different descriptions, and their
    // shards do not merge.
    for (std::size_t i = 0; i < selection.records.size(); ++i)
      text += (i == 0 ? "" : ",") + std::to_string(selection.records[i]);
    text += selection.pairing == compare::Pairing::kAmongSelected ? " --among" : " --against-all";
  }
  text += criteria.oppositeSexOnly == "Y" ? " --opposite-sex" : "";
  text += " --male-years " + YearsText(criteria.maleOldestYear, criteria.maleYoungestYear);
  text += " --female-years " + YearsText(criteria.femaleOldestYear, criteria.femaleYoungestYear);
  text += " --min-harmonious " + std::to_string(criteria.minHarmonious);
  text += " --min-total " + std::to_string(criteria.minTotal);
  text += " --min-compat " + FloatText(criteria.minCompatibility);
  text += std::string("; ascendant ") + OnOff(switches.ascendant) + ", midheaven " +
          OnOff(switches.midheaven) + ", nodes " + OnOff(switches.nodes);
  // Sixteen hexadecimal digits, padded with zeros, and the terminating null.
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx",
                static_cast<unsigned long long>(Digest(chartFile)));
  text += "; CHART.ZOD of " + std::to_string(chartFile.size()) + " bytes, digest " + digest;
  return text;
}

std::string ShardHeaderLine(const ShardHeader& header) {
  return std::string(kTextStart) + std::to_string(header.shard) + " OF " +
         std::to_string(header.shards) + ": " + header.search;
}

std::optional<ShardHeader> ParseShardHeaderLine(std::string_view line) {
  ShardHeader header;
  if (!TakePrefix(line, kTextStart)) return std::nullopt;
  const auto shard = TakeNumber(line);
  if (!shard || !TakePrefix(line, " OF ")) return std::nullopt;
  const auto shards = TakeNumber(line);
  // A shard number above the count is refused here, so "9 OF 8" is no header.
  if (!shards || *shard > *shards || !TakePrefix(line, ": ")) return std::nullopt;
  if (line.empty() || !PlainAscii(line)) return std::nullopt;
  header.shard = *shard;
  header.shards = *shards;
  header.search = std::string(line);
  return header;
}

// The outer object is left open after the comma, so the list of pairs can follow on the next lines
// as part of the same document.
std::string ShardJsonLead(const ShardHeader& header) {
  const chart::Json shard{
      {"index", header.shard}, {"of", header.shards}, {"search", header.search}};
  return "{\"shard\": " + shard.dump() + ",";
}

std::optional<ShardHeader> ParseShardJsonLead(std::string_view line) {
  if (line.empty() || line.back() != ',') return std::nullopt;
  // Replacing the final comma with a brace closes the object, so the lead can be parsed alone.
  // With exceptions turned off, bad JSON gives a discarded value, tested next.
  const chart::Json lead =
      chart::Json::parse(std::string(line.substr(0, line.size() - 1)) + "}", nullptr, false);
  if (lead.is_discarded() || !lead.is_object() || lead.size() != 1 || !lead.contains("shard"))
    return std::nullopt;
  const chart::Json& shard = lead["shard"];
  if (!shard.is_object() || shard.size() != 3 || !shard.contains("index") ||
      !shard.contains("of") || !shard.contains("search"))
    return std::nullopt;
  const chart::Json &index = shard["index"], &of = shard["of"], &search = shard["search"];
  if (!index.is_number_integer() || !of.is_number_integer() || !search.is_string())
    return std::nullopt;
  ShardHeader header;
  // Both are read as 64-bit numbers so that the range is checked before they are narrowed to 32
  // bits.
  const auto i = index.get<std::int64_t>(), n = of.get<std::int64_t>();
  if (i < 1 || n < i || n > INT32_MAX) return std::nullopt;
  header.shard = static_cast<std::int32_t>(i);
  header.shards = static_cast<std::int32_t>(n);
  header.search = search.get<std::string>();
  if (header.search.empty() || !PlainAscii(header.search)) return std::nullopt;
  // Only the form the search writes is a lead.
  if (ShardJsonLead(header) != line) return std::nullopt;
  return header;
}

}  // namespace celestra::app
