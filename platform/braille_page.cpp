/*
 * Turns the canvas into a grid of terminal cells in two passes that share one occupancy map. Text
 * goes first: printed screen cells, then the drawing's labels, which overwrite them where they
 * meet. The second pass reads the canvas pixels only for cells no text has claimed, and reduces
 * their edge pixels to a dot pattern and one colour. The text pass must therefore be finished
 * before the dots begin.
 */
#include "platform/braille_page.hpp"

#include <climits>

#include "platform/cp437.hpp"

namespace celestra::platform {
namespace {

// Indexed by dot row, then dot column, giving the bit in the Unicode braille pattern. The bottom
// row breaks the sequence with 0x40 and 0x80 because Unicode numbers dots 7 and 8 after the
// original six.
constexpr int kDotBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

std::size_t At(int row, int col) {
  return static_cast<std::size_t>((row - 1) * Screen::kCols + (col - 1));
}

// A lit pixel on an edge: a neighbour has another colour (or lies off the page).
bool EdgePixel(const Canvas& canvas, int x, int y) {
  const int v = canvas.Pixel(x, y);
  if (v == 0) return false;
  return canvas.Pixel(x - 1, y) != v || canvas.Pixel(x + 1, y) != v ||
         canvas.Pixel(x, y - 1) != v || canvas.Pixel(x, y + 1) != v;
}

}  // namespace

int NearestPcColour(const Rgb& c) {
  static constexpr Rgb kPc[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                  {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                  {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                  {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  int best = 15;
  int bestDistance = INT_MAX;
  for (int i = 0; i < 16; ++i) {
    // Squared distances are enough for a comparison and stay below 200000, well within int. The
    // strict test below keeps the lower colour number on a tie.
    const int dr = c.r - kPc[i].r, dg = c.g - kPc[i].g, db = c.b - kPc[i].b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

BraillePage DrawBraillePage(const Screen& screen, const Canvas& canvas) {
  BraillePage page{};
  std::array<bool, Screen::kRows * Screen::kCols> text{};
  const int cellWidth = canvas.Width() / Screen::kCols;     // 8 or 4 page pixels
  const int spread = Screen::kCols / canvas.TextColumns();  // terminal cells per text column
  auto put = [&](int row, int col, char32_t glyph, int fg) {
    // A label may run past the right edge, so characters outside the grid are dropped here.
    if (row < 1 || row > Screen::kRows || col < 1 || col > Screen::kCols) return;
    page[At(row, col)] = {glyph, fg};
    text[At(row, col)] = true;
  };
  // The page's text cells, each over its own pixels.
  const int textColumns = canvas.TextColumns();
  for (int row = 1; row <= Screen::kRows; ++row)
    for (int col = 1; col <= textColumns; ++col) {
      const Cell& cell = screen.At(row, col);
      if (cell.code == ' ' || cell.code == 0) continue;
      put(row, (col - 1) * spread + 1, Cp437ToUnicode(cell.code), 15);
      // The filler blanks are marked as text too, which keeps dots out of the gaps between spaced
      // letters.
      for (int k = 2; k <= spread; ++k) put(row, (col - 1) * spread + k, U' ', 15);
    }
  // The words of the drawing, each character over its own pixels like the text cells.
  for (const Canvas::Label& label : canvas.Labels()) {
    // On the 320-pixel page a label at (20, 20) lands in row 3, column 6.
    const int row = label.y / 8 + 1;
    int col = label.x / cellWidth + 1;
    for (char c : label.text) {
      put(row, col, Cp437ToUnicode(static_cast<std::uint8_t>(c)), 15);
      for (int k = 1; k < spread; ++k) put(row, col + k, U' ', 15);
      col += spread;
    }
  }
  // Dots elsewhere.
  const int blockWidth = cellWidth / 2;
  std::array<int, 4> votes{};
  for (int row = 1; row <= Screen::kRows; ++row)
    for (int col = 1; col <= Screen::kCols; ++col) {
      if (text[At(row, col)]) continue;
      const int x0 = (col - 1) * cellWidth;
      const int y0 = (row - 1) * 8;
      int bits = 0;
      votes.fill(0);
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 2; ++dx)
          for (int py = 0; py < 2; ++py)
            for (int px = 0; px < blockWidth; ++px) {
              const int x = x0 + dx * blockWidth + px;
              const int y = y0 + dy * 2 + py;
              if (!EdgePixel(canvas, x, y)) continue;
              bits |= kDotBits[dy][dx];
              // Votes count edge pixels, not dots, so the colour with the most edge pixels wins; a
              // tie goes to the lower number.
              ++votes[static_cast<std::size_t>(canvas.Pixel(x, y) & 3)];
            }
      if (bits == 0) continue;
      int colour = 1;
      for (int v = 2; v < canvas.ColorCount(); ++v)
        if (votes[static_cast<std::size_t>(v)] > votes[static_cast<std::size_t>(colour)])
          colour = v;
      page[At(row, col)] = {static_cast<char32_t>(0x2800 + bits),
                            NearestPcColour(canvas.ColorRgb(colour))};
    }
  return page;
}

}  // namespace celestra::platform
