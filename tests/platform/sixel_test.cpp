// The sixel encoder, checked by decoding its output again, and the page picture it encodes.
#include "platform/sixel.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>

namespace celestra::platform {
namespace {

// What a terminal makes of a sixel image: the colour registers, the declared size and, for
// every pixel, the register it was painted with (-1 when never painted). Fails the test on
// anything it does not understand or on a pixel painted twice.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<std::array<int, 3>> registers;  // percentages
  std::vector<int> pixels;
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

int ReadNumber(const std::string& s, std::size_t& i) {
  int n = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
    n = n * 10 + (s[i++] - '0');
  return n;
}

Decoded Decode(const std::string& s) {
  Decoded d;
  const std::string intro = "\x1bP9;1;0q";
  EXPECT_EQ(s.substr(0, intro.size()), intro);
  EXPECT_EQ(s.substr(s.size() - 2), "\x1b\\");
  std::size_t i = intro.size();
  EXPECT_EQ(s[i], '"');
  ++i;
  int values[4] = {};
  for (int k = 0; k < 4; ++k) {
    values[k] = ReadNumber(s, i);
    if (k < 3) {
      EXPECT_EQ(s[i++], ';');
    }
  }
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 1);
  d.width = values[2];
  d.height = values[3];
  d.pixels.assign(static_cast<std::size_t>(d.width * d.height), -1);
  int colour = 0, x = 0, band = 0;
  const std::size_t end = s.size() - 2;
  while (i < end) {
    char c = s[i];
    if (c == '#') {
      ++i;
      colour = ReadNumber(s, i);
      if (s[i] == ';') {
        ++i;
        EXPECT_EQ(ReadNumber(s, i), 2) << "RGB colour space";
        int rgb[3];
        for (int& v : rgb) {
          EXPECT_EQ(s[i++], ';');
          v = ReadNumber(s, i);
          EXPECT_LE(v, 100);
        }
        if (static_cast<int>(d.registers.size()) <= colour) d.registers.resize(colour + 1);
        d.registers[static_cast<std::size_t>(colour)] = {rgb[0], rgb[1], rgb[2]};
      }
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      ++band;
      ++i;
    } else {
      int count = 1;
      if (c == '!') {
        ++i;
        count = ReadNumber(s, i);
        EXPECT_GE(count, 4) << "short runs are written out";
        c = s[i];
      }
      ++i;
      if (c < '?' || c > '~') {
        ADD_FAILURE() << "unexpected byte " << int(c) << " at " << i;
        return d;
      }
      const int bits = c - '?';
      for (int k = 0; k < count; ++k, ++x)
        for (int row = 0; row < 6; ++row) {
          if (!(bits & (1 << row))) continue;
          const int y = band * 6 + row;
          if (x >= d.width || y >= d.height) {
            ADD_FAILURE() << "pixel outside the image at " << x << "," << y;
            continue;
          }
          int& p = d.pixels[static_cast<std::size_t>(y * d.width + x)];
          EXPECT_EQ(p, -1) << "pixel painted twice at " << x << "," << y;
          p = colour;
        }
    }
  }
  return d;
}

IndexedPicture Picture(int width, int height, std::vector<Rgb> palette) {
  IndexedPicture p;
  p.width = width;
  p.height = height;
  p.palette = std::move(palette);
  p.pixels.assign(static_cast<std::size_t>(width * height), 0);
  return p;
}

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kCyan{85, 255, 255}, kMagenta{255, 85, 255};

TEST(Sixel, TinyImageExactText) {
  // Two columns, one row: black then white.
  IndexedPicture p = Picture(2, 1, {kBlack, kWhite});
  p.pixels = {0, 1};
  EXPECT_EQ(EncodeSixel(p), "\x1bP9;1;0q\"1;1;2;1#0;2;0;0;0#1;2;100;100;100#0@$#1?@\x1b\\");
}

TEST(Sixel, RunsAndBandsDecodeToThePicture) {
  struct Case {
    const char* name;
    int width, height;
  } cases[] = {
      {"height a multiple of six", 40, 12},
      {"last band partial", 33, 13},
      {"one row", 17, 1},
      {"one column", 1, 11},
  };
  for (const auto& c : cases) {
    IndexedPicture p = Picture(c.width, c.height, {kBlack, kCyan, kMagenta, kWhite});
    // Long runs, short runs, single pixels and a colour that stops before the right edge.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        int v = 0;
        if (x < c.width / 2) v = 1;
        if ((x * 7 + y * 3) % 11 == 0) v = 2;
        if (x == y) v = 3;
        p.pixels[static_cast<std::size_t>(y * c.width + x)] = static_cast<std::uint8_t>(v);
      }
    const std::string text = EncodeSixel(p);
    const Decoded d = Decode(text);
    ASSERT_EQ(d.width, c.width) << c.name;
    ASSERT_EQ(d.height, c.height) << c.name;
    ASSERT_EQ(d.registers.size(), 4u) << c.name;
    EXPECT_EQ(d.registers[1], (std::array<int, 3>{33, 100, 100})) << c.name;
    EXPECT_EQ(d.registers[2], (std::array<int, 3>{100, 33, 100})) << c.name;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(d.At(x, y), p.At(x, y)) << c.name << " at " << x << "," << y;
  }
}

TEST(Sixel, UniformRowIsOneRunAndUnusedColoursAreLeftOut) {
  IndexedPicture p = Picture(100, 6, {kBlack, kWhite});
  const std::string text = EncodeSixel(p);
  // All six rows black: one run of '~' in register 0, nothing for register 1.
  EXPECT_NE(text.find("#0!100~\x1b\\"), std::string::npos) << text;
  EXPECT_EQ(text.find("#1?"), std::string::npos);
  EXPECT_EQ(text.find('$'), std::string::npos);
}

TEST(PagePicture, ShrinkingKeepsThinLines) {
  Canvas canvas;
  canvas.SetMode(VideoMode::kHires);
  // Vertical one-pixel lines in every column from 300 to 303, and a horizontal one in row 101.
  for (int x = 300; x < 304; ++x) canvas.Line(x, 0, x, 50);
  canvas.Line(0, 101, 639, 101);
  const IndexedPicture p = PagePicture(canvas, 480, 325);
  ASSERT_EQ(p.palette.size(), 2u);
  EXPECT_EQ(p.palette[1], kWhite);
  // 480 columns for 640: every page column lies under some picture column.
  for (int x = 300; x < 304; ++x) EXPECT_EQ(p.At(x * 480 / 640, 10), 1) << x;
  int lit = 0;
  for (int x = 0; x < 480; ++x) lit += p.At(x, 10);
  EXPECT_EQ(lit, 3) << "four page columns shrink to three picture columns";
  // Row 101 of 200 is picture row 164 (and 165, its rows are 1.625 tall).
  for (int y = 0; y < 325; ++y) EXPECT_EQ(p.At(5, y) == 1, y == 164 || y == 165) << y;
}

TEST(PagePicture, MediumPageColoursAndGrowth) {
  Canvas canvas;
  canvas.SetMode(VideoMode::kMedium);
  canvas.SetPalette(0);
  canvas.SetPixel(0, 0, 2);
  canvas.SetPixel(319, 199, 3);
  const IndexedPicture p = PagePicture(canvas, 640, 400);
  ASSERT_EQ(p.palette.size(), 4u);
  EXPECT_EQ(p.palette[2], canvas.ColorRgb(2));
  // Each page pixel becomes a 2x2 block.
  EXPECT_EQ(p.At(0, 0), 2);
  EXPECT_EQ(p.At(1, 1), 2);
  EXPECT_EQ(p.At(2, 0), 0);
  EXPECT_EQ(p.At(0, 2), 0);
  EXPECT_EQ(p.At(638, 398), 3);
  EXPECT_EQ(p.At(639, 399), 3);
  EXPECT_EQ(p.At(637, 399), 0);
}

TEST(SixelDetection, DeviceAttributes) {
  struct Case {
    const char* reply;
    bool sixel;
  } cases[] = {
      {"\x1b[?63;1;2;4;6;9;15;16;22;28c", true},  // xterm -ti vt340
      {"\x1b[?4;1c", true},                       // first in the list
      {"\x1b[?62;4c", true},                      // last in the list
      {"\x1b[?1;2c", false},                      // tmux, plain xterm
      {"\x1b[?64;1;2;6;9;15;18;21;22c", false},   // a VT420 without sixel
      {"\x1b[?62;14;44c", false},                 // 14 and 44 are not 4
      {"\x1b[?62;;4c", true},                     // an empty attribute is skipped
      {"\x1b[?6c", false},                        // the Linux console
      {"\x1b[?63;1;4", false},                    // cut short before the final c
      {"", false},
      {"garbage\x1b[?65;4c", true},  // typed keys before the reply
  };
  for (const auto& c : cases)
    EXPECT_EQ(DeviceAttributesHaveSixel(c.reply), c.sixel) << testing::PrintToString(c.reply);
}

}  // namespace
}  // namespace celestra::platform
