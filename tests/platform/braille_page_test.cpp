// The graphics page in braille dots and text: areas by their borders, text over its own pixels,
// the words of a drawing as words, and each cell in the colour of its pixels.
#include "platform/braille_page.hpp"

#include <gtest/gtest.h>

namespace celestra::platform {
namespace {

const BrailleCell& CellAt(const BraillePage& page, int row, int col) {
  return page[static_cast<std::size_t>((row - 1) * Screen::kCols + (col - 1))];
}

bool Dots(const BrailleCell& cell) {
  return cell.glyph >= 0x2800 && cell.glyph <= 0x28FF;
}

void Fill(Canvas& canvas, int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) canvas.SetPixel(x, y, colour);
}

TEST(BraillePage, AFilledAreaShowsItsBorderInItsColour) {
  Canvas canvas;
  canvas.SetMode(VideoMode::kMedium);  // 4 pixels a cell across, 8 down
  Screen screen;
  Fill(canvas, 40, 40, 119, 119, 2);  // cells 11-30 across, rows 6-15
  const BraillePage page = DrawBraillePage(screen, canvas);
  EXPECT_TRUE(Dots(CellAt(page, 6, 20)));       // top edge
  EXPECT_TRUE(Dots(CellAt(page, 10, 11)));      // left edge
  EXPECT_TRUE(Dots(CellAt(page, 15, 20)));      // bottom edge
  EXPECT_EQ(CellAt(page, 10, 20).glyph, U' ');  // inside: no dots, so a cursor would show
  EXPECT_EQ(CellAt(page, 3, 3).glyph, U' ');    // outside
  EXPECT_EQ(CellAt(page, 6, 20).fg, NearestPcColour(canvas.ColorRgb(2)));
  EXPECT_NE(CellAt(page, 6, 20).fg, 15);
}

TEST(BraillePage, TextStaysOverItsPixelsOnBothPages) {
  struct Case {
    VideoMode mode;
    int textCol;            // where the program printed "AB" on row 3
    int firstCol, lastCol;  // the terminal cells of A and B
  } cases[] = {{VideoMode::kHires, 5, 5, 6}, {VideoMode::kMedium, 5, 9, 11}};
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.SetMode(c.mode);
    Screen screen;
    screen.AttachCanvas(&canvas);
    screen.Locate(3, c.textCol);
    screen.Print("AB");
    const BraillePage page = DrawBraillePage(screen, canvas);
    EXPECT_EQ(CellAt(page, 3, c.firstCol).glyph, U'A');
    EXPECT_EQ(CellAt(page, 3, c.lastCol).glyph, U'B');
    // No dots of the letters' own pixels beside them.
    for (int col = c.firstCol; col <= c.lastCol + 1; ++col)
      EXPECT_FALSE(Dots(CellAt(page, 3, col))) << col;
  }
}

TEST(BraillePage, LabelsOfADrawingAreShownAsText) {
  Canvas canvas;
  canvas.SetMode(VideoMode::kHires);
  Screen screen;
  Fill(canvas, 80, 80, 100, 87, 1);  // a stamped word's pixels, row 11, cells 11-13
  canvas.AddLabel(80, 84, "SUN");
  canvas.AddLabel(200, 84, "\xf8");  // CP437 degree sign
  const BraillePage page = DrawBraillePage(screen, canvas);
  EXPECT_EQ(CellAt(page, 11, 11).glyph, U'S');
  EXPECT_EQ(CellAt(page, 11, 13).glyph, U'N');
  EXPECT_EQ(CellAt(page, 11, 26).glyph, U'°');
  canvas.Clear();  // a new page forgets the old words
  EXPECT_EQ(CellAt(DrawBraillePage(screen, canvas), 11, 11).glyph, U' ');
}

TEST(BraillePage, ALabelOnTheMediumPageCoversItsWholeCharacter) {
  // On the 40-column page a character is 8 pixels, two terminal cells, wide: the degree ring
  // beside a map read-out must not leave dots in the second cell.
  Canvas canvas;
  canvas.SetMode(VideoMode::kMedium);
  Screen screen;
  Fill(canvas, 120, 169, 124, 172, 1);  // the ring's pixels, row 22, cells 31-32
  canvas.AddLabel(120, 169, "\xf8");
  const BraillePage page = DrawBraillePage(screen, canvas);
  EXPECT_EQ(CellAt(page, 22, 31).glyph, U'°');
  EXPECT_EQ(CellAt(page, 22, 32).glyph, U' ');
}

}  // namespace
}  // namespace celestra::platform
