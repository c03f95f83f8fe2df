#pragma once
// The PC graphics page: 640x200 in two colours or 320x200 in four, with a grid of 8x8 text
// cells into which console text is drawn while the page is shown.
//
// Two coordinate systems meet here. Physical pixels (SetPixel, Pixel, DrawTextCell) address the
// page directly: x 0..Width()-1 to the right, y 0..199 downward. Everything else takes user
// coordinates, which go through the view port and the world window as on the PC:
//   - no view port, no window: user coordinates are physical pixels;
//   - a view port set with SetView (relative) and no window: user (0, 0) is the view port's
//     top-left pixel; with SetView(..., screen = true) user coordinates stay physical;
//   - a window: the window's left and right x map to the view port's left and right pixel
//     columns; without `screen` the window's larger y maps to the top row, so y grows upward;
//     with `screen` the smaller y maps to the top row.
// User-coordinate drawing is clipped to the view port (the whole page when none is set).
// Positions are rounded to the nearest pixel, halves upward.
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace celestra::platform {

enum class VideoMode { kText, kHires, kMedium };

// A rectangle of pixels captured from the page: colours row by row, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  bool operator==(const Image&) const = default;
};

// How Put combines an image with the page: exclusive-or, or plain replacement.
enum class PutMode { kXor, kPset };

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

class Canvas {
 public:
  // Colour argument meaning the mode's foreground colour (1 on 640x200, 3 on 320x200).
  static constexpr int kForeground = -1;
  // Size of the picture that PictureRgb and WritePng produce: both pages are shown 4:3.
  static constexpr int kPictureWidth = 640;
  static constexpr int kPictureHeight = 480;
  // Bytes of the screen memory that a screen-save image addresses (two banks of 8 KiB).
  static constexpr int kScreenMemorySize = 16384;

  // Selects a mode. Entering any mode clears the page, removes the view port and the window,
  // puts the last point at the centre of the page, sets the text and turtle colours to the
  // foreground colour, and selects palette 1 on black (the PC's start-up colours).
  void SetMode(VideoMode mode);
  VideoMode Mode() const { return mode_; }
  bool IsGraphics() const { return mode_ != VideoMode::kText; }
  int Width() const { return mode_ == VideoMode::kMedium ? 320 : 640; }
  int Height() const { return 200; }
  int ColorCount() const { return mode_ == VideoMode::kMedium ? 4 : 2; }
  int ForegroundColor() const { return ColorCount() - 1; }
  // Text columns that have pixels: 80 on the 640x200 page, 40 on the 320x200 page.
  int TextColumns() const { return Width() / 8; }

  // Blanks the whole page (also outside a view port) and puts the last point at the centre.
  void Clear();
  // Sets one pixel (physical coordinates, no clipping to the view port); points off the page
  // are ignored. The colour is reduced to the mode's colours (3 becomes 1 on 640x200).
  void SetPixel(int x, int y, int color);
  // The colour of one pixel, 0 off the page.
  int Pixel(int x, int y) const;

  // ---- drawing in user coordinates; each updates the last point as noted ----
  // A point (last point: the point).
  void Pset(double x, double y, int color = kForeground);
  // A point offset from the last point (last point: the new point).
  void PsetStep(double dx, double dy, int color = kForeground);
  // The colour at a point, or -1 when the point lies outside the view port.
  int Point(double x, double y) const;
  // A straight line with both end pixels (last point: the second end).
  void Line(double x1, double y1, double x2, double y2, int color = kForeground);
  // A line from the last point (last point: the new end).
  void LineTo(double x, double y, int color = kForeground);
  // An ellipse, or the arc of it counter-clockwise from `start` to `end` (radians, 0 pointing
  // right, pi/2 up on the screen); when end < start the arc passes through angle 0. A negative
  // angle means its absolute value and also draws a radius line from the centre to that end of
  // the arc. Without `aspect` the mode's default applies (5/12 on the 640x200 page, 5/6 on the
  // 320x200 page), which makes a circle look round on a 4:3 screen. With aspect < 1 the radius
  // is horizontal and the vertical radius is radius * aspect; with aspect > 1 the radius is
  // vertical and the horizontal radius is radius / aspect. With a window the radius is in
  // window x units (last point: the centre).
  void Circle(double x, double y, double radius, int color = kForeground, double start = 0,
              double end = 2 * std::numbers::pi, std::optional<double> aspect = std::nullopt);
  // Runs a turtle string from the last point: U D L R (up, down, left, right) and E F G H (up
  // right, down right, down left, up left) followed by a pixel count (1 when omitted), each
  // drawing a line in the turtle colour unless prefixed by B (move only); C n sets the turtle
  // colour, which then stays for later strings. Blanks and semicolons separate commands. Moves
  // are in physical pixels whatever the window (last point: the pen's final place). Throws
  // std::invalid_argument on any other command.
  void Draw(std::string_view commands);
  double LastX() const { return lastX_; }
  double LastY() const { return lastY_; }

  // Captures the rectangle between two corners, both included. Pixels off the page read 0.
  Image Get(double x1, double y1, double x2, double y2) const;
  // Puts an image with its top-left pixel at (x, y); pixels outside the view port are left out.
  void Put(double x, double y, const Image& image, PutMode mode = PutMode::kXor);

  // View port: the physical rectangle between two corners (both included) that user
  // coordinates address and drawing is clipped to. Setting or removing it removes the window
  // and puts the last point at the centre of the view port.
  void SetView(int x1, int y1, int x2, int y2, bool screen = false);
  void ResetView();
  // World window over the view port: x1/x2 become the left and right edges (in either order),
  // y1/y2 the bottom and top (the top one when `screen`). Puts the last point at the centre.
  // Throws std::invalid_argument when x1 == x2 or y1 == y2.
  void SetWindow(double x1, double y1, double x2, double y2, bool screen = false);
  void ResetWindow();
  // User coordinates to physical pixels and back (the mapping, without rounding or clipping).
  double PhysicalX(double x) const;
  double PhysicalY(double y) const;
  double UserX(double px) const;
  double UserY(double py) const;

  // Loads a screen-save image: a 7-byte header (marker 0FDh, then segment, offset and length
  // as 16-bit little-endian words) followed by that many bytes of screen memory, stored from
  // offset 0 whatever the header's segment and offset say. The memory is the PC's interleaved
  // layout: even rows from offset 0, odd rows from offset 8192, 80 bytes per row, the leftmost
  // pixel in the high bits (1 bit per pixel on 640x200, 2 bits on 320x200). Bytes past the end
  // of the file's data keep the page as it was. Returns false, leaving the page unchanged, when
  // there is no graphics mode or the header is not that of a screen-save image.
  bool LoadScreenImage(std::span<const std::uint8_t> file);
  // The page as a screen-save image of the whole screen memory (segment 0B800h, offset 0).
  std::vector<std::uint8_t> SaveScreenImage() const;

  // ---- colours ----
  // The 320x200 page's colours 1-3: palette 0 green, red, brown; palette 1 cyan, magenta,
  // light grey.
  void SetPalette(int palette);
  int Palette() const { return palette_; }
  // Shade (0-15 of the PC's sixteen) shown for colour 0 of the 320x200 page.
  void SetBackground(int shade);
  // The colour shown for a colour number of the current page (black and white on 640x200).
  Rgb ColorRgb(int color) const;

  // ---- text ----
  // Draws the 8x8 glyph of a CP437 code into a text cell (1-based row and column), as PRINT does
  // on a graphics screen: the whole cell is repainted, glyph pixels in the text colour and the
  // others 0, without regard to the view port. On the 320x200 page, whose grid is 40 cells
  // wide, cells past column 40 have no pixels and are not drawn.
  void DrawTextCell(int row, int col, std::uint8_t code);
  // Moves the text rows top..bottom (1-based) of the page up by one text row (8 pixels),
  // blanking the bottom one; by default the whole page.
  void ScrollTextUp(int topRow = 1, int bottomRow = 25);
  // Colour used for text drawn into the page.
  void SetTextColor(int color) { textColor_ = color; }

  // ---- export ----
  // The page as a kPictureWidth x kPictureHeight RGB picture (3 bytes a pixel, rows top
  // first) with the PC's 4:3 shape: every page row is repeated two or three times (page row
  // of picture row Y = Y * 200 / 480), and every column of the 320x200 page twice.
  std::vector<std::uint8_t> PictureRgb() const;
  // Writes PictureRgb as a PNG image; returns false in text mode or when the file cannot be
  // written.
  bool WritePng(const std::string& path) const;

  // Counts every change, so that frontends redraw only when something changed.
  std::uint64_t Version() const { return version_; }

  // Words that a drawing shows in pixels (a stamped number, a glyph's name), kept beside the
  // page for displays that cannot show the pixels legibly: CP437 text whose first character
  // lies at page pixel (x, y). Cleared with the page.
  struct Label {
    int x = 0;
    int y = 0;
    std::string text;
  };
  void AddLabel(int x, int y, std::string text) { labels_.push_back({x, y, std::move(text)}); }
  const std::vector<Label>& Labels() const { return labels_; }

 private:
  struct Window {
    double left, right, top, bottom;
  };

  bool InView(int px, int py) const;
  // User coordinates to a rounded physical pixel.
  int ToPixelX(double x) const;
  int ToPixelY(double y) const;
  int Resolve(int color) const;
  void Plot(int px, int py, int color);
  void RasterLine(int x1, int y1, int x2, int y2, int color);
  void CenterLastPoint();
  void SetLastPhysical(int px, int py);

  VideoMode mode_ = VideoMode::kText;
  std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(640 * 200, 0);
  int textColor_ = 1;
  int turtleColor_ = 1;
  int palette_ = 1;
  int background_ = 0;
  // View port, physical and inclusive; `viewRelative_` when user (0, 0) is its top-left.
  int viewX1_ = 0, viewY1_ = 0, viewX2_ = 639, viewY2_ = 199;
  bool viewRelative_ = false;
  std::optional<Window> window_;
  double lastX_ = 320;
  double lastY_ = 100;
  std::uint64_t version_ = 0;
  std::vector<Label> labels_;
};

}  // namespace celestra::platform
