#pragma once
// What a shard report is: its first line names the shard (I of N) and the search it is part of
// (the criteria, the comparison switches and the chart file searched), so that the shards'
// reports can be joined in order and only with the other shards of the same search.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compare/compatibility_search.hpp"

namespace celestra::app {

struct ShardHeader {
  std::int32_t shard = 1;
  std::int32_t shards = 1;
  std::string search;  // the criteria, switches and chart file, one line of ASCII
};

// The search part of the header: the options that choose the pairs in canonical form, the
// switches from the custom parameters, and the chart file's record count and digest.
std::string SearchDescription(const compare::SearchSelection& selection,
                              const compare::CompatibilityCriteria& criteria,
                              const compare::ComparisonSwitches& switches,
                              std::string_view chartFile);

// The text report's first line, without its line end:
// "CELESTRA SEARCH SHARD I OF N: <search>".
std::string ShardHeaderLine(const ShardHeader& header);
std::optional<ShardHeader> ParseShardHeaderLine(std::string_view line);

// The JSON report's first line, without its line end: the opening brace and the "shard" member,
// {"shard": {"index": I, "of": N, "search": "<search>"},
std::string ShardJsonLead(const ShardHeader& header);
std::optional<ShardHeader> ParseShardJsonLead(std::string_view line);

}  // namespace celestra::app
