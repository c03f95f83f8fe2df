// Birth data options of any bytes, one word a line, as the chart command takes them: --place,
// --tz, ISO and typed dates and times, --fold, --zone, --long, --lat. Each input is refused
// with a usage error or resolved into the typed values the dialogue reads, and a chart made
// from those is computed or fails with the program's own failure. Nothing else may happen: no
// other exception, no value converted to an integer it does not fit.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/birth_arguments.hpp"
#include "app/birth_resolution.hpp"
#include "app/command_line.hpp"
#include "base/failure.hpp"
#include "chart/compute_chart.hpp"
#include "shell/custom_parameters.hpp"
#include "shell/main_loop.hpp"

namespace {

std::vector<std::string> Words(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < size && words.size() <= 32; ++i) {
    if (data[i] == '\n') {
      words.emplace_back();
    } else {
      words.back() += static_cast<char>(data[i]);
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace celestra;
  std::set<std::string> valued = {"--date", "--time", "--ampm", "--zone", "--long", "--lat"};
  valued.insert(app::BirthLookupOptions().begin(), app::BirthLookupOptions().end());
  chart::ChartData chart;
  try {
    app::ParsedArguments parsed = app::ParseArguments(Words(data, size), valued, {});
    app::ResolveBirthOptions(parsed);
    app::BirthFromArguments(parsed, chart.birth);
  } catch (const app::UsageError& refused) {
    if (refused.message.empty()) __builtin_trap();
    return 0;
  } catch (const app::DataError&) {
    return 0;  // no gazetteer where the fuzzer runs
  }
  const std::string defaults;  // the parameters of a missing CUSTOM.ZOD, wherever it runs
  shell::Settings settings = shell::BatchSettings(&defaults);
  chart.PointCount = settings.pointCountDefault;
  try {
    chart::ComputeChart(chart, settings);
  } catch (const Failure& failure) {
    if (failure.code <= 0 || failure.step <= 0) __builtin_trap();
  }
  return 0;
}
