#pragma once
// The pictures a batch command writes: --wheel FILE (and --grid FILE), with --size PX and
// --theme light|dark. A name ending in .svg or .pdf, or .png with --size, is the vector
// drawing; .png alone on a single chart is the program's own 640x200 page.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/birth_arguments.hpp"
#include "chart/chart_data.hpp"
#include "graphics/picture_file.hpp"
#include "graphics/wheel_picture.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::app {

struct PictureRequest {
  std::string file;  // empty when none is asked for
  graphics::PictureFormat format = graphics::PictureFormat::kPng;
  bool programPage = false;  // the PC's page rather than the drawing
  int width = graphics::kDefaultPictureWidth;
  graphics::Theme theme = graphics::Theme::kLight;
  bool Wanted() const { return !file.empty(); }
};

// The valued options of the pictures, for SplitArguments: --wheel, --size, --theme, and --grid
// where the command draws the aspect grid.
std::set<std::string> PictureOptionNames(bool grid);

// The request of `option` (--wheel or --grid). `programPage` says whether a .png without
// --size means the program's own page. Throws UsageError for a name with another ending, a bad
// --size or --theme, or --size or --theme without a picture.
PictureRequest PictureRequestFrom(const ParsedArguments& parsed, const std::string& option,
                                  bool programPage);

// The writers; each returns an exit status and says on standard error why a picture could not
// be written (`command` begins the message).
// `place`, when given, is added to the birth data in the centre (the name --place chose).
int WriteChartWheel(const std::string& command, const PictureRequest& request,
                    const chart::ChartData& chart, const shell::Settings& settings,
                    const std::string& place = "");
// Chart `inner` with its cusps inside, `outer`'s points in the ring outside the zodiac, and the
// cross aspects of the comparison listing of `pair` (the outer chart in memory, the inner as
// its first chart).
int WriteBiWheel(const std::string& command, const PictureRequest& request,
                 const chart::ChartData& inner, const chart::ChartData& outer,
                 const chart::ChartData& pair, const shell::Settings& settings, bool transits,
                 std::vector<std::string> centre);
int WriteAspectGrid(const std::string& command, const PictureRequest& request,
                    const chart::ChartData& chart, const shell::Settings& settings);

// celestra db ...: with import rows resolved by ResolveRowBirth, and db show N ...
// [--wheel FILE [--size PX] [--theme light|dark]] draws the saved chart's wheel besides its table.
int RunDbCommandWithPictures(const std::vector<std::string>& args, const std::string& printer);

// The aspects of the wheel of `chart`: every aspect of its listing whose points are drawn.
std::vector<graphics::WheelAspect> WheelAspectsOf(const chart::ChartData& chart,
                                                  const shell::Settings& settings);

}  // namespace celestra::app
