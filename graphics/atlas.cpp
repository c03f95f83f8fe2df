// The atlas menu, the two maps and the two city lists.
#include "graphics/atlas.hpp"

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "shell/format.hpp"
#include "shell/steps.hpp"

namespace celestra::graphics {
namespace {

using platform::Canvas;
using platform::Image;
using shell::Console;

// What differs between the two maps.
struct MapLayout {
  platform::VideoMode mode;
  // The cursor picture: a point, a turtle string from it, and the rectangle captured.
  int cursorX, cursorY, cursorColour;
  const char* cursorTurtle;
  int captureX2, captureY2;
  // The map area and its window (x from left to right, y from top to bottom).
  int viewX1, viewY1, viewX2, viewY2;
  float windowLeft, windowRight, windowTop, windowBottom;
  const char* file;
  float startX, startY;
  int startIdle;
  int exitColumn;
  float step;
  float quickX, quickY;            // step multipliers for keys in quick repetition
  float xLow, xHigh, yLow, yHigh;  // the cursor stays strictly inside
  int hintRow, hintColumn;
  bool unitedStates;  // degree marks, minutes read-out, state and zone
};

constexpr MapLayout kUnitedStates = {
    platform::VideoMode::kMedium,
    10,
    10,
    3,
    "C3 D2 E1 F2 H2 E1 L2",
    13,
    13,
    1,
    0,
    319,
    135,
    -125,
    -67,
    50,
    25,
    "USMAP.ZOD",
    100.3333f,
    40.6666f,
    1,
    23,
    0.1667f,
    4,
    4,
    67.4f,
    125,
    25,
    49.15f,
    21,
    38,
    true,
};

constexpr MapLayout kWorld = {
    platform::VideoMode::kHires,
    20,
    10,
    1,
    "D2 E2 F3 H2 E1 R1 L4",
    25,
    15,
    1,
    4,
    639,
    150,
    -180,
    180,
    70,
    -66,
    "WORLDMAP.ZOD",
    0,
    0,
    50,
    46,
    1,
    5,
    2,
    -177,
    180,
    -66,
    64.5f,
    22,
    77,
    false,
};

// A text padded with blanks to at least `width` characters.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The largest map file: the header, as much screen memory as its 16-bit length can name, and an
// end-of-file mark.
constexpr long kMapFileLimit = 7 + 0xFFFF + 1;
// City lists are short text files; this leaves room for thousands of cities.
constexpr long kCityListLimit = 256L << 10;

// Reads a read-only data file whole.
std::string ReadDataFile(platform::Files& files, const char* name) {
  files.OpenData(1, name, steps::kAtlas, kMapFileLimit);
  std::string bytes = files.ReadAll(1, steps::kAtlasMapRead);
  files.Close(1, steps::kAtlasMapRead);
  return bytes;
}

class MapScreen {
 public:
  MapScreen(shell::Program& program, const MapLayout& layout)
      : console_(program.console), pc_(console_.pc()), canvas_(pc_.canvas()), map_(layout) {}

  void Run() {
    Start();
    bool firstKey = true;
    for (;;) {
      if (map_.unitedStates) DegreeMarks();
      ShowReadouts();
      if (firstKey) ArrowHint();
      firstKey = false;
      const int code = MapKeyCode(WaitForKey());
      if (code == platform::keys::kEsc) return;
      int signX = 0;
      int signY = 0;
      KeypadDirection(code, signX, signY);
      float dx = static_cast<float>(signX) * map_.step;
      float dy = static_cast<float>(signY) * map_.step;
      PutCursor();
      if (idle_ < 3) {
        dx *= map_.quickX;
        dy *= map_.quickY;
      }
      // Keys that piled up while the cursor moved would make it overshoot.
      pc_.FlushKeys();
      const float nx = x_ + dx;
      const float ny = y_ + dy;
      if (nx > map_.xLow && nx < map_.xHigh && ny > map_.yLow && ny < map_.yHigh) {
        x_ = nx;
        y_ = ny;
      }
      PutCursor();
      idle_ = 0;
      if (map_.unitedStates) {
        state_ = StateLookup(x_, y_, canvas_.Point(-x_, y_));
        zone_ = ZoneLookup(state_, x_, y_);
      }
    }
  }

 private:
  void Start() {
    pc_.screen().Clear();
    pc_.SetVideoMode(map_.mode);
    if (map_.unitedStates) {
      canvas_.SetBackground(0);
      canvas_.SetPalette(0);
    }
    canvas_.Pset(map_.cursorX, map_.cursorY, map_.cursorColour);
    canvas_.Draw(map_.cursorTurtle);
    cursor_ = canvas_.Get(map_.cursorX, map_.cursorY, map_.captureX2, map_.captureY2);
    canvas_.Put(map_.cursorX, map_.cursorY, cursor_);

    SetMapView();
    const std::string bytes = ReadDataFile(pc_.files(), map_.file);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (!canvas_.LoadScreenImage(std::span<const std::uint8_t>(data, bytes.size())))
      throw Failure{platform::errors::kBadFileMode, steps::kAtlasMapRead};

    x_ = map_.startX;
    y_ = map_.startY;
    idle_ = map_.startIdle;
    PutCursor();
    console_.PrintAt(25, map_.exitColumn, "Esc to Exit");
    pc_.FlushKeys();
  }

  void SetMapView() {
    canvas_.SetView(map_.viewX1, map_.viewY1, map_.viewX2, map_.viewY2);
    canvas_.SetWindow(map_.windowLeft, map_.windowBottom, map_.windowRight, map_.windowTop);
  }

  void PutCursor() { canvas_.Put(-x_, y_, cursor_); }

  // The small rings that stand for the degree signs of the two read-outs.
  void DegreeMarks() {
    static const int kRing[][4] = {{2, 1, 4, 1}, {1, 2, 2, 2}, {4, 2, 5, 2},
                                   {1, 3, 2, 3}, {4, 3, 5, 3}, {2, 4, 4, 4}};
    for (int top : {167, 175}) {
      canvas_.SetView(119, top, 130, top + 10);
      for (const auto& line : kRing) canvas_.Line(line[0], line[1], line[2], line[3]);
      canvas_.AddLabel(120, top + 2, "\xf8");
    }
    SetMapView();
  }

  void ShowReadouts() {
    if (map_.unitedStates) {
      const DegreesMinutes longitude = UsLongitudeReadout(x_);
      const DegreesMinutes latitude = UsLatitudeReadout(y_);
      console_.PrintAt(22, 1, "LONGITUDE = " + shell::FormatUsing("###", longitude.degrees));
      console_.PrintAt(22, 18, shell::FormatUsing("##", longitude.minutes) + "'");
      console_.PrintAt(23, 1, "LATITUDE  = " + shell::FormatUsing("###", latitude.degrees));
      console_.PrintAt(23, 18, shell::FormatUsing("##", latitude.minutes) + "'");
      console_.PrintAt(18, 1, state_ + std::string(10, ' '));
      console_.PrintAt(20, 1, zone_ + std::string(10, ' '));
    } else {
      // Each read-out is blanked to the width of its longest value, so that a shorter number
      // leaves no digits of the one before it.
      console_.PrintAt(24, 1, Padded("LONGITUDE = " + shell::PlainNumber(x_), 19));
      console_.PrintAt(
          24, 20,
          Padded("LATITUDE = " + shell::PlainNumber(static_cast<float>(WorldLatitudeReadout(y_))),
                 17));
    }
  }

  // Waits one tick of the time-of-day clock (0.01 s).
  void Tick() {
    double target = pc_.clock().SecondsSinceMidnight() + 0.01;
    console_.WaitUntil(target);
  }

  // Blinks arrows round the hint cell every 0.3 s until a key is waiting; the key is left for
  // the map to read.
  void ArrowHint() {
    const int r = map_.hintRow;
    const int k = map_.hintColumn;
    for (bool shown = true;; shown = !shown) {
      if (shown) {
        console_.PrintAt(r, k, "\x18");
        console_.PrintAt(r + 2, k, "\x19");
        console_.PrintAt(r + 1, k - 1, "\x1b");
        console_.PrintAt(r + 1, k + 1, "\x1a");
      } else {
        console_.PrintAt(r, k, " ");
        console_.PrintAt(r + 1, k - 1, "   ");
        console_.PrintAt(r + 2, k, " ");
      }
      for (int tick = 0; tick < 30; ++tick) {
        if (auto key = pc_.PollKey()) {
          pc_.keyboard().Push(*key);
          return;
        }
        Tick();
      }
    }
  }

  // Polls for a key, counting the clock ticks that pass without one.
  std::string WaitForKey() {
    for (;;) {
      if (auto key = pc_.PollKey()) return *key;
      Tick();
      if (++idle_ > 30000) idle_ = 1;
    }
  }

  Console& console_;
  platform::Pc& pc_;
  Canvas& canvas_;
  const MapLayout& map_;
  Image cursor_;
  float x_ = 0;
  float y_ = 0;
  int idle_ = 0;
  std::string state_ = "NEBRASKA";
  std::string zone_ = "MOUNTAIN ZONE  7 HRS";
};

void ShowMap(shell::Program& program, const MapLayout& layout) {
  Console& console = program.console;
  if (console.MonochromeFlag() == 1) {
    console.NewLine();
    console.PrintLine("ERROR - COLOR GRAPHICS CARD MISSING - CANNOT SELECT MAP OPTION");
    console.WaitKey();
    return;
  }
  MapScreen(program, layout).Run();
}

std::vector<City> ReadCities(platform::Files& files, const char* name) {
  int count = 0;
  files.OpenData(1, name, steps::kAtlas, kCityListLimit);
  while (!files.AtEnd(1)) {
    files.ReadLine(1, steps::kAtlasCityRead);
    ++count;
  }
  files.Close(1, steps::kAtlasCityRead);
  std::vector<City> cities;
  files.OpenData(1, name, steps::kAtlas, kCityListLimit);
  for (int i = 0; i < count && !files.AtEnd(1); ++i)
    cities.push_back(ParseCityRecord(files.ReadLine(1, steps::kAtlasCityRead)));
  files.Close(1, steps::kAtlasCityRead);
  return cities;
}

void ShowCityList(shell::Program& program, const char* file, const char* title, int titleColumn) {
  Console& console = program.console;
  auto& screen = console.screen();
  const std::vector<City> cities = ReadCities(console.pc().files(), file);
  const int count = static_cast<int>(cities.size());
  int previous = 0;
  for (;;) {
    screen.Clear();
    console.PrintAt(1, titleColumn, title);
    console.Locate(4, 1);
    for (int i = 0; i < count; ++i) {
      console.Print(shell::PlainNumber(static_cast<float>(i + 1)) +
                    CityNameField(cities[static_cast<std::size_t>(i)].name));
      screen.NextZone();
    }
    console.PrintAt(25, 70, "X TO EXIT");
    for (;;) {
      console.PrintAt(23, 1, "SELECT BY NUMBER? ");
      std::string answer = console.ReadLine();
      const std::size_t first = answer.find_first_not_of(' ');
      answer = first == std::string::npos ? "" : answer.substr(first);
      while (!answer.empty() && answer.back() == ' ') answer.pop_back();
      if (answer == "X" || answer == "x") return;
      const double value = shell::LeadingNumber(answer);
      // Far out of range is simply out of range; it must not overflow the conversion.
      int n = std::abs(value) > 1e6 ? -1 : shell::RoundHalfEven(value);
      if (n == 0) n = previous;
      if (n > count || n < 0) break;
      if (n > 0) {
        // To the end of the row, so that a shorter line leaves nothing of a longer one.
        console.PrintAt(23, 23,
                        Padded(CitySelectionText(cities[static_cast<std::size_t>(n - 1)]), 58));
        previous = n;
      }
      console.PrintAt(23, 19, "    ");
    }
  }
}

void DrawAtlasMenu(Console& console) {
  console.PrintAt(4, 30, "ATLAS MENU");
  console.PrintAt(5, 30, "----------");
  static const char* const kItems[] = {
      "  MAP OF THE UNITED STATES", "  LONG. & LAT. OF 50 U.S. CITIES", "  MAP OF THE WORLD",
      "  LONG. & LAT. OF 50 WORLD CITIES", "  RETURN TO MAIN MENU"};
  for (int i = 0; i < 5; ++i)
    console.PrintAt(7 + 2 * i, 20, shell::PlainNumber(static_cast<float>(i + 1)) + kItems[i]);
}

// The menu loop; returns on choice 5.
void RunAtlasMenu(shell::Program& program) {
  Console& console = program.console;
  for (;;) {
    console.ScreenReset();
    DrawAtlasMenu(console);
    int choice = 0;
    for (;;) {
      console.Locate(23, 29);
      console.ShowCursor(true);
      choice = shell::MenuChoiceFromAnswer(console.PromptLine("CHOICE "));
      if (choice >= 1 && choice <= 5) break;
      console.PrintAt(24, 49, "NOT AN OPTION - REENTER CHOICE");
    }
    switch (choice) {
      case 1:
        ShowMap(program, kUnitedStates);
        break;
      case 2:
        ShowCityList(program, "USCIT.ZOD", "50 LARGEST CITIES OF THE UNITED STATES", 20);
        break;
      case 3:
        ShowMap(program, kWorld);
        break;
      case 4:
        ShowCityList(program, "WORLDCIT.ZOD", "50 LARGE CITIES OF THE WORLD", 25);
        break;
      default:
        return;
    }
  }
}

}  // namespace

void AtlasMenu(shell::Program& program) {
  for (;;) {
    program.handler.flags().inAtlas = true;
    try {
      RunAtlasMenu(program);
      return;
    } catch (const Failure& failure) {
      if (program.handler.Handle(failure) != shell::Resume::kAtlasAgain)
        throw shell::BackToMainMenu{};
    }
  }
}

}  // namespace celestra::graphics
