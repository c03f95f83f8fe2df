/*
 * Turns the picture options of a batch command into a request and writes the wheel, bi-wheel or
 * aspect grid it asks for. PictureRequestFrom checks the options before anything is drawn and
 * throws UsageError, while the writers report a failed write on standard error and return an exit
 * status. The writers use the request's file name unchecked, so Wanted() has to be tested first,
 * as RunDbCommandWithPictures does. Both wheels pass their aspects through the same test of drawn
 * points, so that no line runs to a point the wheel leaves out.
 */
#include "app/picture_options.hpp"

#include <cmath>

#include "app/command_line.hpp"
#include "app/db_command.hpp"
#include "app/exit_status.hpp"
#include "app/row_resolution.hpp"
#include "chart/aspects.hpp"
#include "engine/chart_point.hpp"
#include "graphics/aspect_grid.hpp"
#include "graphics/wheel.hpp"
#include "listings/comparison_listing.hpp"
#include "platform/standard_streams.hpp"
#include "shell/tables.hpp"

namespace celestra::app {
namespace {

// Whether point `p` (1..14) is drawn on a wheel of these options: the planets, the angles (as
// its axes) and the nodes when they are shown.
bool Drawn(int p, const graphics::WheelOptions& options, bool withAngles) {
  if (p >= 1 && p <= 10) return true;
  // The caller decides about the angles: the inner chart has them as its axes, while WriteBiWheel
  // passes false for the outer ring, so no aspect line runs to an outer Ascendant or Midheaven.
  if (p == engine::kAscendant || p == engine::kMidheaven) return withAngles;
  return (p == engine::kNorthNode || p == engine::kSouthNode) && options.showNodes;
}

// An empty `why` means success, which lets the writers pass the result of WritePicture straight
// through.
int Report(const std::string& command, const PictureRequest& request, const std::string& why) {
  if (why.empty()) return kExitOk;
  platform::StandardError() << command << ": cannot write " << request.file << ": " << why << "\n";
  return kExitOutputFailure;
}

}  // namespace

std::set<std::string> PictureOptionNames(bool grid) {
  std::set<std::string> names = {"--wheel", "--size", "--theme"};
  if (grid) names.insert("--grid");
  return names;
}

PictureRequest PictureRequestFrom(const ParsedArguments& parsed, const std::string& option,
                                  bool programPage) {
  PictureRequest request;
  // Either picture justifies --size and --theme, whichever `option` is being read: with `--grid
  // g.svg --theme dark`, a call for --wheel must not fail but return a request without a file.
  const bool any = parsed.Has("--wheel") || parsed.Has("--grid");
  for (const char* extra : {"--size", "--theme"})
    if (parsed.Has(extra) && !any)
      throw UsageError{std::string(extra) + " needs a picture to draw (--wheel FILE)"};
  if (parsed.Has("--theme")) {
    const std::string& theme = parsed.values.at("--theme");
    if (theme == "light")
      request.theme = graphics::Theme::kLight;
    else if (theme == "dark")
      request.theme = graphics::Theme::kDark;
    else
      throw UsageError{"bad value for --theme: '" + theme + "' (expected light or dark)"};
  }
  if (parsed.Has("--size")) {
    const std::string& text = parsed.values.at("--size");
    // Six digits at most keep std::stoi from overflowing. A sign, a space or a decimal point makes
    // `digits` false and the width 0, which the range check refuses as long as kMinPictureWidth is
    // above 0.
    const bool digits = !text.empty() && text.size() <= 6 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    const int width = digits ? std::stoi(text) : 0;
    if (width < graphics::kMinPictureWidth || width > graphics::kMaxPictureWidth)
      throw UsageError{"bad value for --size: '" + text + "' (expected a width in pixels, " +
                       std::to_string(graphics::kMinPictureWidth) + " to " +
                       std::to_string(graphics::kMaxPictureWidth) + ")"};
    request.width = width;
  }
  // Size and theme have been checked by now even when this picture is not asked for; the empty
  // `file` makes Wanted() false.
  if (!parsed.Has(option)) return request;
  request.file = parsed.values.at(option);
  // An empty name has to be refused here, since Wanted() would read it as no picture and the
  // option would be dropped without a word.
  if (request.file.empty()) throw UsageError{option + " needs a file name"};
  RefuseDatabaseFile(option, request.file);
  const auto format = graphics::PictureFormatOf(request.file);
  if (!format)
    throw UsageError{"bad value for " + option + ": '" + request.file +
                     "' (expected a name ending in .svg, .pdf or .png)"};
  request.format = *format;
  request.programPage =
      programPage && *format == graphics::PictureFormat::kPng && !parsed.Has("--size");
  return request;
}

std::vector<graphics::WheelAspect> WheelAspectsOf(const chart::ChartData& chart,
                                                  const shell::Settings& settings) {
  const graphics::WheelOptions options = graphics::WheelOptionsFor(chart, settings);
  std::vector<graphics::WheelAspect> aspects;
  for (const chart::AspectFinding& f :
       chart::FindNatalAspects(chart, settings, chart::AspectPointCount(chart, settings))) {
    // Both ends must be on the wheel; an aspect to a hidden node goes even if its other point is
    // drawn.
    if (!Drawn(f.first, options, true) || !Drawn(f.second, options, true)) continue;
    // Point numbers index Position directly. Only the magnitude of a stored position places the
    // end of the line, so -123.4 is drawn at 123.4 degrees.
    aspects.push_back({std::fabs(chart.Position[static_cast<std::size_t>(f.first)]),
                       std::fabs(chart.Position[static_cast<std::size_t>(f.second)]), f.aspect});
  }
  return aspects;
}

int WriteChartWheel(const std::string& command, const PictureRequest& request,
                    const chart::ChartData& chart, const shell::Settings& settings,
                    const std::string& place) {
  const graphics::WheelOptions options = graphics::WheelOptionsFor(chart, settings);
  // The page writer tells only success or failure, so the reason is worded here. It gets neither
  // the place nor the request's theme and width, which belong to the drawing alone.
  if (request.programPage)
    return Report(command, request,
                  graphics::WriteWheelPng(chart, options, request.file)
                      ? ""
                      : "the PNG file cannot be written");
  graphics::WheelRequest wheel;
  wheel.inner = graphics::WheelChartOf(chart, options);
  wheel.aspects = WheelAspectsOf(chart, settings);
  wheel.centre = graphics::BirthLines(chart.birth);
  // The place follows the birth lines; the test keeps a blank line out of the centre when no place
  // was chosen.
  if (!place.empty()) wheel.centre.push_back(place);
  wheel.theme = request.theme;
  return Report(command, request,
                graphics::WritePicture(graphics::WheelPicture(wheel), request.format, request.width,
                                       request.file));
}

int WriteBiWheel(const std::string& command, const PictureRequest& request,
                 const chart::ChartData& inner, const chart::ChartData& outer,
                 const chart::ChartData& pair, const shell::Settings& settings, bool transits,
                 std::vector<std::string> centre) {
  const graphics::WheelOptions innerOptions = graphics::WheelOptionsFor(inner, settings);
  const graphics::WheelOptions outerOptions = graphics::WheelOptionsFor(outer, settings);
  graphics::WheelRequest wheel;
  wheel.inner = graphics::WheelChartOf(inner, innerOptions);
  wheel.outer = graphics::WheelChartOf(outer, outerOptions);
  // The listing's point counts are set as its text sets them.
  chart::ChartData counted = pair;
  // The returned text is dropped: the call is made for the counts it sets in `counted`, so it must
  // come before BuildComparisonListing and use the same mode. The copy is needed because `pair` is
  // const.
  listings::ComparisonHardcopyText(
      counted, settings,
      transits ? listings::ComparisonMode::kTransits : listings::ComparisonMode::kSynastry);
  const listings::ComparisonListing listing = listings::BuildComparisonListing(
      counted, settings,
      transits ? listings::ComparisonMode::kTransits : listings::ComparisonMode::kSynastry);
  for (const listings::ComparisonLine& line : listing.lines) {
    // The two point numbers of a line belong to different charts, point1 to the inner and point2
    // to the outer. Each is therefore tested with the options of its own chart and placed by that
    // chart's positions.
    if (!Drawn(line.point1, innerOptions, true) || !Drawn(line.point2, outerOptions, false))
      continue;
    wheel.aspects.push_back({std::fabs(inner.Position[static_cast<std::size_t>(line.point1)]),
                             std::fabs(outer.Position[static_cast<std::size_t>(line.point2)]),
                             line.aspect});
  }
  wheel.centre = std::move(centre);
  wheel.theme = request.theme;
  return Report(command, request,
                graphics::WritePicture(graphics::WheelPicture(wheel), request.format, request.width,
                                       request.file));
}

int RunDbCommandWithPictures(const std::vector<std::string>& args, const std::string& printer) {
  PictureRequest wheel;
  ShownChartOptions shown;
  shown.valued = PictureOptionNames(false);
  // `wheel` carries the request from `check` to `use`, so `check` has to run first. Both lambdas
  // refer to locals of this function and must not be called after it returns.
  shown.check = [&](const ParsedArguments& parsed) {
    wheel = PictureRequestFrom(parsed, "--wheel", true);
  };
  shown.use = [&](const chart::ChartData& chart, const shell::Settings& settings) {
    // A command without --wheel is a success here, not an error.
    return wheel.Wanted() ? WriteChartWheel("celestra db show", wheel, chart, settings) : kExitOk;
  };
  return RunDbCommand(args, printer, ResolveRowBirth, shown);
}

int WriteAspectGrid(const std::string& command, const PictureRequest& request,
                    const chart::ChartData& chart, const shell::Settings& settings) {
  graphics::GridRequest grid;
  const int count = chart::AspectPointCount(chart, settings);
  // Points count from 1 but the grid's entries from 0, so point p is entry p - 1. The loop below
  // subtracts 1 for that reason: an aspect of points 1 and 4 joins entries 0 and 3. The same
  // `count` serves both loops, which keeps the aspects within the listed points. Unlike the
  // wheels, the grid takes each aspect found, without the test of drawn points.
  for (int p = 1; p <= count; ++p)
    grid.points.push_back({shell::Tables().PointNames[static_cast<std::size_t>(p)]});
  for (const chart::AspectFinding& f : chart::FindNatalAspects(chart, settings, count))
    grid.aspects.push_back({static_cast<std::size_t>(f.first - 1),
                            static_cast<std::size_t>(f.second - 1), f.aspect, f.deviation});
  grid.title = graphics::BirthLines(chart.birth);
  grid.theme = request.theme;
  return Report(command, request,
                graphics::WritePicture(graphics::AspectGridPicture(grid), request.format,
                                       request.width, request.file));
}

}  // namespace celestra::app
