/*
 * Turns a list of points and the aspects between them into a triangular grid picture. The
 * constructor fixes the picture's size and the top of the grid, and every later position is worked
 * out from those. Draw then appends title, cells, aspect symbols with their orbs, and the key to
 * one shared Picture, which it finally hands over. Aspects refer to points by index, so a point's
 * place in the request decides both its row and its column.
 */
#include "graphics/aspect_grid.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chart/aspect_table.hpp"
#include "graphics/aspect_glyphs.hpp"

namespace celestra::graphics {
namespace {

constexpr double kMargin = 24;
constexpr double kTitleLine = 26;

// Holds the state of one drawing. It keeps a reference to the request, which must therefore
// outlive it; AspectGridPicture uses it within a single expression.
class GridDrawer {
 public:
  explicit GridDrawer(const GridRequest& request)
      : request_(request), palette_(PaletteOf(request.theme)) {
    const double n = static_cast<double>(request.points.size());
    // Each title line pushes the grid down: two lines give 24 + 52 + 10 = 86.
    top_ = kMargin + kTitleLine * static_cast<double>(request.title.size()) + 10;
    // At least six cells are allowed for, even with no points, because the key needs the room: its
    // last row lies 222 below top_, within the 360 of six cells.
    picture_.width = kMargin * 2 + std::max(n, 6.0) * kGridCell;
    picture_.height = top_ + std::max(n, 6.0) * kGridCell + kMargin;
    picture_.background = palette_.background;
  }

  Picture Draw() {
    for (std::size_t i = 0; i < request_.title.size(); ++i)
      picture_.shapes.push_back(
          TextShape{picture_.width / 2, kMargin + kTitleLine * (static_cast<double>(i) + 0.5),
                    request_.title[i], i == 0 ? 20.0 : 16.0, palette_.ink, i == 0});
    const std::size_t n = request_.points.size();
    for (std::size_t row = 0; row < n; ++row) {
      // The point itself on the diagonal, the cells of its aspects to the left.
      Cell(row, row, palette_.rule, 1.4);
      const std::string& name = request_.points[row].name;
      const Strokes strokes = GlyphStrokes(name);
      const StrokePoint centre = CellCentre(row, row);
      if (!strokes.empty()) {
        PlacedGlyph placed = PlaceGlyph(strokes, centre.x, centre.y, 30, 2.6);
        for (auto& stroke : placed.strokes)
          picture_.shapes.push_back(StrokeShape{std::move(stroke), palette_.ink, 2.6, false});
      } else {
        // A name without a glyph is written out as text, so the diagonal cell is not left blank.
        picture_.shapes.push_back(TextShape{centre.x, centre.y, name, 17, palette_.ink, true});
      }
      for (std::size_t column = 0; column < row; ++column) Cell(row, column, palette_.faint, 0.8);
    }
    for (const GridAspect& a : request_.aspects) {
      // Indexes outside the points and a point paired with itself are skipped silently; the
      // diagonal belongs to the names.
      if (a.first >= n || a.second >= n || a.first == a.second) continue;
      // The larger index becomes the row, so (2, 5) and (5, 2) both land in row 5, column 2, below
      // the diagonal.
      const std::size_t row = std::max(a.first, a.second);
      const std::size_t column = std::min(a.first, a.second);
      const StrokePoint centre = CellCentre(row, column);
      const Colour colour = AspectColour(palette_, a.aspect);
      // Symbol and orb are labelled with the same owner, which marks their two boxes as parts of
      // one cell.
      const std::string owner = "cell " + std::to_string(row) + " " + std::to_string(column);
      PlacedGlyph placed =
          PlaceGlyph(AspectGlyphStrokes(a.aspect), centre.x, centre.y - 9, 24, 2.2);
      for (auto& stroke : placed.strokes)
        picture_.shapes.push_back(StrokeShape{std::move(stroke), colour, 2.2, false});
      picture_.labels.push_back({owner, placed.box});
      const std::string orb = OrbText(a.orb);
      picture_.shapes.push_back(TextShape{centre.x, centre.y + 17, orb, 12, palette_.ink, false});
      picture_.labels.push_back({owner, TextBox(orb, centre.x, centre.y + 17, 12)});
    }
    DrawKey();
    // The picture is moved out, so Draw can be called only once per drawer.
    return std::move(picture_);
  }

 private:
  StrokePoint CellCentre(std::size_t row, std::size_t column) const {
    return {kMargin + (static_cast<double>(column) + 0.5) * kGridCell,
            top_ + (static_cast<double>(row) + 0.5) * kGridCell};
  }
  void Cell(std::size_t row, std::size_t column, Colour colour, double width) {
    const double x = kMargin + static_cast<double>(column) * kGridCell;
    const double y = top_ + static_cast<double>(row) * kGridCell;
    // The first corner is repeated at the end to close the outline.
    picture_.shapes.push_back(StrokeShape{
        {{x, y}, {x + kGridCell, y}, {x + kGridCell, y + kGridCell}, {x, y + kGridCell}, {x, y}},
        colour,
        width,
        false});
  }
  // The nine symbols with their names, angles and orbs, in the empty corner above the diagonal.
  void DrawKey() {
    const double x = picture_.width - kMargin - 190;
    for (int aspect = 1; aspect <= chart::AspectTable::kCount; ++aspect) {
      const double y = top_ + 14 + (aspect - 1) * 26.0;
      PlacedGlyph placed = PlaceGlyph(AspectGlyphStrokes(aspect), x + 12, y, 18, 1.8);
      for (auto& stroke : placed.strokes)
        picture_.shapes.push_back(
            StrokeShape{std::move(stroke), AspectColour(palette_, aspect), 1.8, false});
      const chart::Aspect& entry = chart::Aspects().Entry(aspect);
      char text[64];
      std::snprintf(text, sizeof text, "%s %d° orb %d°", entry.abbreviation.c_str(), entry.angle,
                    entry.orb);
      const double width = TextWidth(text, 13);
      // Text is placed by its centre; adding half its width lines up the left edges of all rows at
      // x + 30.
      picture_.shapes.push_back(TextShape{x + 30 + width / 2, y, text, 13, palette_.ink, false});
    }
  }

  const GridRequest& request_;
  const Palette& palette_;
  double top_ = 0;
  Picture picture_;
};

}  // namespace

// The sign is dropped, so -2.22 and 2.22 both give 2°13'.
std::string OrbText(double degrees) {
  const double v = std::fabs(degrees);
  int whole = static_cast<int>(v);
  int minutes = static_cast<int>(std::lround((v - whole) * 60));
  // Rounding can reach a full 60 minutes: 1.995 gives 1 and 59.7, rounded to 60, which is carried
  // to 2°00'.
  if (minutes >= 60) {
    ++whole;
    minutes -= 60;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%d°%02d'", whole, minutes);
  return text;
}

Picture AspectGridPicture(const GridRequest& request) {
  return GridDrawer(request).Draw();
}

}  // namespace celestra::graphics
