// The chart wheel in real terminals. In xterm with sixel graphics (xterm -ti vt340, under Xvfb)
// the program finds sixel support in the terminal's device attributes and sends the page as a
// picture: a screenshot must show the wheel's four circles as unbroken rings of pixels. In tmux,
// which has no sixel graphics, the pane must hold the braille picture around the wheel's text.
// The screenshot and the pane are kept under <build>/artefacts/.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/png_writer.hpp"
#include "platform/sixel.hpp"
#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

bool HaveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The folder for pictures and panes that a reader of a failed run wants to see.
std::string ArtefactDir() {
  std::string binary = CELESTRA_BINARY;
  std::string dir = binary.substr(0, binary.rfind('/')) + "/artefacts";
  mkdir(dir.c_str(), 0755);
  return dir;
}

// Starts a program with extra environment settings; its standard output and error go to a
// file. The child keeps file descriptor `keepFd` open (for Xvfb's -displayfd).
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& logPath, int keepFd = -1) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  for (const std::string& setting : env) {
    const std::size_t eq = setting.find('=');
    if (eq == std::string::npos)
      unsetenv(setting.c_str());
    else
      setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
  }
  int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (log >= 0) {
    dup2(log, 1);
    dup2(log, 2);
  }
  int null = open("/dev/null", O_RDONLY);
  if (null >= 0) dup2(null, 0);
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keepFd) close(fd);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 40; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// The dialogue that shows a chart's wheel: each step waits for a text to appear, then types.
struct Step {
  const char* waitFor;
  const char* keys;
};
const Step kShowWheel[] = {
    {"MAIN MENU", "2\n"},    {"DATE: MM.DD.YYYY", "7.4.1976\npm\n3.30\n5\n74.00\n40.45\n"},
    {"All OK?", "y"},        {"hardcopy?", "n"},
    {"OPTIONS MENU", "5\n"},
};

// ---- screenshots ----

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  bool Lit(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return rgb[i] + rgb[i + 1] + rgb[i + 2] > 3 * 160;
  }
};

std::uint32_t Big32(const std::string& s, std::size_t i) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i])) << 24 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i + 3]));
}

// Reads an X window dump of a true-colour screen (32 bits a pixel), as xwd writes it.
bool ReadXwd(const std::string& s, Picture& picture, std::string& error) {
  if (s.size() < 100) {
    error = "short window dump";
    return false;
  }
  std::uint32_t h[25];
  for (int k = 0; k < 25; ++k) h[k] = Big32(s, 4 * static_cast<std::size_t>(k));
  const std::uint32_t headerSize = h[0], format = h[2], width = h[4], height = h[5];
  const std::uint32_t byteOrder = h[7], bitsPerPixel = h[11], bytesPerLine = h[12];
  const std::uint32_t masks[3] = {h[14], h[15], h[16]}, colours = h[19];
  if (h[1] != 7 || format != 2 || bitsPerPixel != 32) {
    error = "not a 32-bit ZPixmap window dump";
    return false;
  }
  const std::size_t data = headerSize + static_cast<std::size_t>(colours) * 12;
  if (s.size() < data + static_cast<std::size_t>(bytesPerLine) * height) {
    error = "window dump cut short";
    return false;
  }
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.rgb.clear();
  int shifts[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k)
    while (masks[k] != 0 && !((masks[k] >> shifts[k]) & 1)) ++shifts[k];
  picture.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t p = data + static_cast<std::size_t>(y) * bytesPerLine + x * 4;
      std::uint32_t v = 0;
      for (int b = 0; b < 4; ++b) {
        const std::uint32_t byte = static_cast<std::uint8_t>(s[p + static_cast<std::size_t>(b)]);
        v |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (3 - b));
      }
      for (int k = 0; k < 3; ++k)
        picture.rgb.push_back(static_cast<std::uint8_t>((v & masks[k]) >> shifts[k]));
    }
  return true;
}

// Where the program's picture lies on the screen: the top-left pixel of the 80x25 text cells and
// the cell size, which the program takes from the terminal's size in pixels.
struct CellGrid {
  int left = 0, top = 0, cellWidth = 0, cellHeight = 0;
  bool braille = false;  // braille dots fill the whole cell grid
  // The page's 4:3 frame in a sixel picture, which ends one sixel band into the last text row.
  platform::PageFrame Frame() const {
    if (braille) return {0, 0, 80 * cellWidth, 25 * cellHeight};
    return platform::FitPageFrame(80 * cellWidth, std::min(25 * cellHeight, 24 * cellHeight + 6));
  }
  // The screen pixel of a point of the 640x200 or 320x200 page.
  std::pair<int, int> Pixel(double x, double y, int pageWidth = 640) const {
    const platform::PageFrame f = Frame();
    return {static_cast<int>(std::floor(left + f.left + x * f.width / pageWidth)),
            static_cast<int>(std::floor(top + f.top + y * f.height / 200.0))};
  }
};

// One of the wheel's circles on the screen: centre (320, 99) of the 640x200 page, a radius of
// `radius` page pixels across and 5/12 of it upright, scaled as the page is to its frame.
struct Ring {
  const CellGrid& grid;
  double radius;
  // The screen pixel under the point of the circle at angle a.
  std::pair<int, int> At(double a) const {
    return grid.Pixel(320.5 + radius * std::cos(a), 99.5 + radius * 5 / 12 * std::sin(a));
  }
};

// The outer ring's width over its height on the screen, measured from the lit pixels on the
// lines through its centre: 1 when the circle looks round.
double RingRoundness(const Picture& p, const CellGrid& grid) {
  const auto [cx, cy] = grid.Pixel(320.5, 99.5);
  const auto [outerX, unusedY] = grid.Pixel(320.5 + 260, 99.5);
  int left = cx, right = cx, top = cy, bottom = cy;
  for (int x = cx; x < outerX; ++x)
    if (p.Lit(x, cy)) right = x;
  for (int x = cx; x > 2 * cx - outerX; --x)
    if (p.Lit(x, cy)) left = x;
  const int reach = outerX - cx;
  for (int y = cy; y < cy + reach && y < p.height; ++y)
    if (p.Lit(cx, y) || p.Lit(cx + 1, y)) bottom = y;
  for (int y = cy; y > cy - reach && y >= 0; --y)
    if (p.Lit(cx, y) || p.Lit(cx + 1, y)) top = y;
  return bottom > top ? static_cast<double>(right - left) / (bottom - top) : 0;
}

// The share of 720 points around a ring whose own pixel is lit.
double RingCoverage(const Picture& p, const Ring& ring) {
  int hits = 0;
  for (int i = 0; i < 720; ++i) {
    const auto [x, y] = ring.At(i * std::numbers::pi / 360);
    hits += p.Lit(x, y) ? 1 : 0;
  }
  return hits / 720.0;
}

// How many of the pixel rows of a text cell the lit pixels of a ring fall on. A circle drawn in
// pixels passes through all of them; the four dots of a braille column cannot.
int CellRowsUsed(const Picture& p, const Ring& ring) {
  std::set<int> rows;
  for (int i = 0; i < 720; ++i) {
    const auto [x, y] = ring.At(i * std::numbers::pi / 360);
    if (p.Lit(x, y)) rows.insert((y - ring.grid.top) % ring.grid.cellHeight);
  }
  return static_cast<int>(rows.size());
}

struct WheelCheck {
  std::vector<double> coverage;  // circles of radius 238, 200, 80, 58
  int cellRows = 0;              // of the outer circle
  std::string text;
};

WheelCheck CheckWheel(const Picture& p, const CellGrid& grid) {
  WheelCheck check;
  check.text = "cells " + std::to_string(grid.cellWidth) + "x" + std::to_string(grid.cellHeight) +
               " from " + std::to_string(grid.left) + "," + std::to_string(grid.top) + "; coverage";
  for (double radius : {238.0, 200.0, 80.0, 58.0}) {
    check.coverage.push_back(RingCoverage(p, Ring{grid, radius}));
    check.text += " " + std::to_string(check.coverage.back());
  }
  check.cellRows = CellRowsUsed(p, Ring{grid, 238});
  check.text += "; cell rows " + std::to_string(check.cellRows);
  return check;
}

// ---- xterm under Xvfb ----

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b,
                                const std::vector<std::string>& c) {
  a.insert(a.end(), b.begin(), b.end());
  a.insert(a.end(), c.begin(), c.end());
  return a;
}

class XtermPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xterm", "xdotool", "xwd"})
      if (!HaveTool(tool))
        GTEST_SKIP() << tool << " is missing (Debian packages xvfb, xterm, xdotool, x11-apps, "
                     << "xfonts-base)";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24",
                   "-nolisten", "tcp", "-br", "-noreset"},
                  {}, dir_.path() + "/xvfb.log", fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << ReadFile(dir_.path() + "/xvfb.log");
    display_ = ":" + number;
    // On a loaded machine the server may take a moment to take clients after naming its display.
    ASSERT_TRUE(WaitFor(
        [&] { return X("xdotool getdisplaygeometry").find_first_of("0123456789") == 0; }, 15))
        << X("xdotool getdisplaygeometry");
  }
  void TearDown() override {
    Stop(xterm_);
    Stop(xvfb_);
  }

  std::string X(const std::string& command) {
    return Capture("DISPLAY=" + display_ + " " + command + " 2>&1");
  }

  // Runs the program in an 80x25 xterm with sixel graphics, white on black, at the top-left of
  // the screen; the terminal's output is logged so that the dialogue can wait for its texts.
  void StartXterm(const std::string& sixelSetting, const std::string& font = "") {
    log_ = dir_.path() + "/xterm.log";
    std::vector<std::string> fontArgs;
    if (!font.empty()) fontArgs = {"-fn", font};
    // A client that connects while the server is still settling can be refused ("Can't open
    // display"); xterm then exits at once, and a second start finds the server ready.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
      xterm_ = Spawn(Concat({"xterm", "-ti", "vt340"}, fontArgs,
                            {"-tn", "xterm-256color", "-geometry", "80x25+0+0", "-bw", "0", "-bg",
                             "black", "-fg", "white", "-l", "-lf", log_, "-e", "sh", "-c",
                             "cd '" + dir_.path() + "' && exec " + CELESTRA_BINARY}),
                     // The terminal is closed under the program: a leak check at that exit
                     // says nothing about the pictures and can take minutes on a busy machine.
                     {"DISPLAY=" + display_, sixelSetting, "ASAN_OPTIONS=detect_leaks=0"},
                     dir_.path() + "/xterm.err");
      started = WaitFor(
          [&] {
            if (waitpid(xterm_, nullptr, WNOHANG) == xterm_) {
              xterm_ = -1;
              return true;
            }
            return !X("xdotool search --class xterm").empty();
          },
          15);
      started = started && xterm_ > 0;
      if (!started) Stop(xterm_);
    }
    ASSERT_TRUE(started) << ReadFile(dir_.path() + "/xterm.err");
    std::string window = X("xdotool search --class xterm");
    window = window.substr(0, window.find('\n'));
    // Without a window manager the keyboard follows the pointer: it goes into the window.
    X("xdotool mousemove --window " + window + " 20 20");
    X("xdotool windowfocus " + window);
    // The window's size in pixels is what the program reads as the terminal's; the cells sit
    // in the middle of it, inside xterm's border.
    const std::string geometry = X("xdotool getwindowgeometry --shell " + window);
    auto value = [&](const std::string& name) {
      const std::size_t at = geometry.find(name + "=");
      return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + name.size() + 1);
    };
    const int width = value("WIDTH"), height = value("HEIGHT");
    ASSERT_GT(width, 80) << geometry;
    ASSERT_GT(height, 25) << geometry;
    grid_.cellWidth = width / 80;
    grid_.cellHeight = height / 25;
    // Screenshots are of the window alone, so the cells are placed from its corner.
    grid_.left = (width - 80 * grid_.cellWidth) / 2;
    grid_.top = (height - 25 * grid_.cellHeight) / 2;
    window_ = window;
  }

  void Type(const std::string& keys) {
    dir_.Write("keys.txt", keys);
    X("xdotool type --delay 15 --file '" + dir_.path() + "/keys.txt'");
  }

  // Types the steps, each once its text has come out after the previous one's.
  void Drive(const Step* steps, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t at = std::string::npos;
      ASSERT_TRUE(WaitFor(
          [&] {
            at = ReadFile(log_).find(steps[i].waitFor, seen);
            return at != std::string::npos;
          },
          30))
          << "waiting for " << steps[i].waitFor;
      seen = at;
      // The text comes out just before the program reads keys, and some screens throw away
      // what was typed ahead: a moment's wait keeps a loaded machine from losing the keys.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      Type(steps[i].keys);
    }
  }

  // Screenshots until the wheel's outer circle is lit at `coverage` of its points (or 15 s
  // have passed), and the check of the last one.
  WheelCheck WaitForWheel(Picture& shot, std::string& error, double coverage) {
    WheelCheck wheel;
    WaitFor(
        [&] {
          if (!Screenshot(shot, error)) return false;
          wheel = CheckWheel(shot, grid_);
          return wheel.coverage[0] > coverage;
        },
        15);
    return wheel;
  }

  bool Screenshot(Picture& picture, std::string& error) {
    const std::string path = dir_.path() + "/screen.xwd";
    X("xwd -id " + window_ + " -silent -out '" + path + "'");
    return ReadXwd(ReadFile(path), picture, error);
  }

  ScratchDir dir_;
  pid_t xvfb_ = -1;
  pid_t xterm_ = -1;
  std::string display_;
  std::string log_;
  std::string window_;
  CellGrid grid_;
};

TEST_F(XtermPictures, WheelIsDrawnInPixelsAndRoundAtEveryFontSize) {
  // xterm's default font has cells of 6x13 pixels; 10x20 (xfonts-base) is a larger one.
  for (const std::string font : {"", "10x20"}) {
    SCOPED_TRACE("font " + (font.empty() ? std::string("default") : font));
    Stop(xterm_);
    StartXterm("CELESTRA_SIXEL", font);  // unset: the program asks the terminal
    Drive(kShowWheel, std::size(kShowWheel));
    Picture shot;
    std::string error;
    // The check passes once the picture has arrived; until then the screen holds the menu.
    const WheelCheck wheel = WaitForWheel(shot, error, 0.85);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_TRUE(platform::WritePngRgb(
        ArtefactDir() + "/xterm_sixel_wheel" + (font.empty() ? "" : "_" + font) + ".png",
        shot.width, shot.height, shot.rgb));
    // Text cells of the wheel cut short pieces out of the circles; the rest is there, pixel for
    // pixel where the page puts it.
    for (double coverage : wheel.coverage) EXPECT_GT(coverage, 0.85) << wheel.text;
    EXPECT_GE(wheel.cellRows, grid_.cellHeight - 1) << wheel.text;
    // The page is shown 4:3, as a PC screen showed it: the circles are round.
    EXPECT_NEAR(RingRoundness(shot, grid_), 1.0, 0.03) << wheel.text;
  }
}

TEST_F(XtermPictures, MapTextIsDrawnOnceAndWhole) {
  StartXterm("CELESTRA_SIXEL");
  const Step showMap[] = {{"MAIN MENU", "7\n"}, {"ATLAS MENU", "1\n"}};
  Drive(showMap, std::size(showMap));
  Picture shot;
  std::string error;
  // "Esc to Exit" on the page's last row, columns 23 to 33 of 40 (page pixels 176 to 264).
  auto lit = [&](double pageTop, double pageBottom) {
    int n = 0;
    const auto [x0, y0] = grid_.Pixel(176, pageTop, 320);
    const auto [x1, y1] = grid_.Pixel(264, pageBottom, 320);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * shot.width + x) * 3;
        n += shot.rgb[i] + shot.rgb[i + 1] + shot.rgb[i + 2] > 90 ? 1 : 0;
      }
    return n;
  };
  WaitFor([&] { return Screenshot(shot, error) && lit(192, 196) > 0 && lit(196, 200) > 0; }, 15);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_TRUE(platform::WritePngRgb(ArtefactDir() + "/xterm_sixel_us_map.png", shot.width,
                                    shot.height, shot.rgb));
  // The text row is whole: both its upper and its lower half are in the picture.
  EXPECT_GT(lit(192, 196), 20);
  EXPECT_GT(lit(196, 200), 20);
  // Nothing below the picture: the text is not printed a second time in the terminal's font.
  const platform::PageFrame frame = grid_.Frame();
  int below = 0;
  for (int y = grid_.top + frame.top + frame.height; y < grid_.top + 25 * grid_.cellHeight; ++y)
    for (int x = grid_.left; x < grid_.left + 80 * grid_.cellWidth; ++x)
      below += shot.Lit(x, y) ? 1 : 0;
  EXPECT_EQ(below, 0);

  // Esc leaves the map, and nothing of the picture stays behind the atlas menu.
  const std::size_t before = ReadFile(log_).size();
  X("xdotool key Escape");
  ASSERT_TRUE(
      WaitFor([&] { return ReadFile(log_).find("ATLAS MENU", before) != std::string::npos; }, 15));
  auto mapColoured = [&] {
    int n = 0;
    for (std::size_t i = 0; i + 2 < shot.rgb.size(); i += 3) {
      const int r = shot.rgb[i], g = shot.rgb[i + 1], b = shot.rgb[i + 2];
      // The map's red and brown (green, red) and its green; not the menu's yellow or white.
      n += (r > 120 && g < 120 && b < 60) || (g > 120 && r < 60 && b < 60) ? 1 : 0;
    }
    return n;
  };
  EXPECT_TRUE(WaitFor([&] { return Screenshot(shot, error) && mapColoured() == 0; }, 10))
      << mapColoured() << " map pixels left";
  EXPECT_TRUE(platform::WritePngRgb(ArtefactDir() + "/xterm_sixel_after_map.png", shot.width,
                                    shot.height, shot.rgb));
}

TEST_F(XtermPictures, WithSixelOffTheCirclesAreDots) {
  // The same terminal with sixel pictures switched off shows the braille picture, which the
  // check above must not take for pixels.
  StartXterm("CELESTRA_SIXEL=0");
  grid_.braille = true;
  Drive(kShowWheel, std::size(kShowWheel));
  Picture shot;
  std::string error;
  // Braille dots light some points of the outer ring.
  const WheelCheck wheel = WaitForWheel(shot, error, 0.3);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_TRUE(platform::WritePngRgb(ArtefactDir() + "/xterm_braille_wheel.png", shot.width,
                                    shot.height, shot.rgb));
  EXPECT_GT(wheel.coverage[0], 0.3) << wheel.text;
  EXPECT_LT(wheel.coverage[0], 0.8) << wheel.text;
  EXPECT_LT(wheel.cellRows, grid_.cellHeight) << wheel.text;
}

// ---- tmux: no sixel graphics ----

// Braille patterns are U+2800 to U+28FF: E2 A0 80 to E2 A3 BF in UTF-8.
int BrailleCount(const std::string& text) {
  int n = 0;
  for (std::size_t i = 0; i + 2 < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) == 0xE2 &&
        (static_cast<unsigned char>(text[i + 1]) & 0xFC) == 0xA0)
      ++n;
  return n;
}

TEST(TmuxPictures, TextOnlyWhereBrailleCannotShow) {
  if (!HaveTool("tmux")) GTEST_SKIP() << "tmux is missing";
  struct Case {
    const char* name;
    const char* environment;
    bool braille;
  } cases[] = {
      {"emulator, UTF-8", "TERM=xterm-256color LANG=C.UTF-8 LC_ALL=", true},
      {"linux console type", "TERM=linux LANG=C.UTF-8 LC_ALL=", false},
      {"ASCII locale", "TERM=xterm-256color LANG=C LC_ALL=C", false},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    TmuxServer tmux(dir.path() + "/tmux.sock");
    tmux.Run("new-session -d -x 80 -y 25 'cd " + dir.path() + " && unset CELESTRA_SIXEL && " +
             c.environment + " " + CELESTRA_BINARY + "; sleep 30'");
    std::string pane;
    ASSERT_TRUE(WaitFor(
        [&] {
          pane = tmux.Run("capture-pane -p");
          return pane.find("CHOICE") != std::string::npos;
        },
        15))
        << c.name << "\n"
        << pane;
    // The main menu's starfield is a graphics page: braille dots, or a text-only menu.
    if (c.braille) {
      EXPECT_TRUE(WaitFor([&] { return BrailleCount(tmux.Run("capture-pane -p")) > 10; }, 5))
          << c.name;
    } else {
      EXPECT_EQ(BrailleCount(pane), 0) << c.name << "\n" << pane;
    }
  }
}

TEST(TmuxPictures, WheelIsDrawnInBraille) {
  if (!HaveTool("tmux")) GTEST_SKIP() << "tmux is missing";
  ScratchDir dir;
  const TmuxServer server(dir.path() + "/tmux.sock");
  auto tmux = [&](const std::string& args) { return server.Run(args); };
  tmux("new-session -d -x 80 -y 25 'cd " + dir.path() +
       " && unset CELESTRA_SIXEL && TERM=xterm-256color " + CELESTRA_BINARY + "; sleep 30'");
  for (const Step& step : kShowWheel) {
    ASSERT_TRUE(WaitFor(
        [&] { return tmux("capture-pane -p").find(step.waitFor) != std::string::npos; }, 15))
        << "waiting for " << step.waitFor << "\n"
        << tmux("capture-pane -p");
    std::string keys = step.keys;
    for (std::size_t at; (at = keys.find('\n')) != std::string::npos;) keys.replace(at, 1, "\r");
    tmux("send-keys -l '" + keys + "'");
  }
  std::string pane;
  WaitFor(
      [&] {
        pane = tmux("capture-pane -p");
        return BrailleCount(pane) > 200;
      },
      15);
  std::ofstream(ArtefactDir() + "/tmux_braille_wheel.txt") << pane;
  EXPECT_GT(BrailleCount(pane), 200) << pane;
  // The text cells of the page stay text: the birth data in the middle of the wheel.
  EXPECT_NE(pane.find("7.4.1976"), std::string::npos) << pane;
  EXPECT_NE(pane.find("3.30 PM"), std::string::npos) << pane;
}

}  // namespace
}  // namespace celestra::testing
