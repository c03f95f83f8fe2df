/*
 * Holds the page as one colour number per byte and draws into it. User coordinates pass through
 * the window and view port mapping, are rounded, clipped by the view port and stored by SetPixel,
 * which also guards the page bounds; text cells, scrolling and screen-image loading skip the view
 * port. The last point is kept in user coordinates, so code that changes the mapping has to set it
 * afresh. Colour numbers become RGB only on the way out, through ColorRgb, so a palette change
 * recolours what is already drawn.
 */
#include "platform/canvas.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/font8x8.hpp"
#include "platform/png_writer.hpp"

namespace celestra::platform {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Physical coordinates are held within this range so that the integer line arithmetic cannot
// overflow; anything this far off the page is invisible anyway.
constexpr double kCoordinateLimit = 1e8;
// Upper bound on the points sampled along one arc.
constexpr int kMaxArcSamples = 200000;

// A bank holds 100 rows of 80 bytes, 8000 in all, so its last 192 bytes belong to no row. The row
// size is 80 in both modes: 640 pixels at 8 per byte or 320 at 4.
constexpr int kBankSize = 8192;
constexpr int kBytesPerRow = 80;

// The PC's sixteen shades.
constexpr std::array<Rgb, 16> kShades = {{{0, 0, 0},
                                          {0, 0, 170},
                                          {0, 170, 0},
                                          {0, 170, 170},
                                          {170, 0, 0},
                                          {170, 0, 170},
                                          {170, 85, 0},
                                          {170, 170, 170},
                                          {85, 85, 85},
                                          {85, 85, 255},
                                          {85, 255, 85},
                                          {85, 255, 255},
                                          {255, 85, 85},
                                          {255, 85, 255},
                                          {255, 255, 85},
                                          {255, 255, 255}}};
// Shades of colours 1-3 of the 320x200 page in palettes 0 and 1.
constexpr int kPaletteShades[2][3] = {{2, 4, 6}, {3, 5, 7}};

int RoundHalfUp(double v) {
  // Written as a negated comparison so that NaN also ends here; converting NaN or an out-of-range
  // double to int is undefined. In range, 2.5 gives 3 and -2.5 gives -2.
  if (!(v > -kCoordinateLimit)) return static_cast<int>(-kCoordinateLimit);
  if (v > kCoordinateLimit) return static_cast<int>(kCoordinateLimit);
  return static_cast<int>(std::floor(v + 0.5));
}

int ClampCoordinate(std::int64_t v) {
  const auto limit = static_cast<std::int64_t>(kCoordinateLimit);
  return static_cast<int>(std::clamp(v, -limit, limit));
}

// floor((2n + d) / 2d) for d > 0: n / d rounded to the nearest integer, halves upward.
std::int64_t RoundDiv(std::int64_t n, std::int64_t d) {
  std::int64_t num = 2 * n + d;
  std::int64_t den = 2 * d;
  std::int64_t q = num / den;
  // Integer division truncates toward zero, so a negative inexact quotient is one too high for a
  // floor. For n = -5, d = 3 the division is -7 / 6 = -1, corrected to -2, the nearest integer to
  // -1.67.
  if (num % den != 0 && num < 0) --q;
  return q;
}

// An offset from a circle's centre rounded to the nearest pixel, halves (and values within
// rounding noise of a half) toward the centre, so that an ellipse whose radius is a whole
// number and a half, such as 5 x 0.3, ends flat instead of in a one-pixel spike.
int RoundTowardCenter(double v) {
  // The small subtraction pushes an exact half below the next integer: 1.5 gives 1 and -1.5 gives
  // -1, while 1.6 still gives 2.
  const double magnitude = std::floor(std::abs(v) + 0.5 - 1e-9);
  return static_cast<int>(v < 0 ? -magnitude : magnitude);
}

struct Pixel2 {
  int x;
  int y;
  bool operator==(const Pixel2&) const = default;
};

// True for the same pixel and for its eight neighbours, diagonals included.
bool Touching(Pixel2 a, Pixel2 b) {
  return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}

}  // namespace

void Canvas::SetMode(VideoMode mode) {
  // The mode comes first because the colours and page size below are derived from it. The view
  // port and window must be reset before Clear, which converts the page centre through them.
  mode_ = mode;
  textColor_ = ForegroundColor();
  turtleColor_ = ForegroundColor();
  palette_ = 1;
  background_ = 0;
  viewX1_ = 0;
  viewY1_ = 0;
  viewX2_ = Width() - 1;
  viewY2_ = Height() - 1;
  viewRelative_ = false;
  window_.reset();
  Clear();
}

void Canvas::Clear() {
  // The buffer is sized for the larger page and is blanked whole, whichever mode is active.
  std::fill(pixels_.begin(), pixels_.end(), 0);
  labels_.clear();
  lastX_ = UserX(Width() / 2);
  lastY_ = UserY(Height() / 2);
  ++version_;
}

void Canvas::SetPixel(int x, int y, int color) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  // The mask works because the colour count is a power of two. The row stride is the current
  // width, so stored pixels only make sense in the mode they were drawn in.
  pixels_[y * Width() + x] = static_cast<std::uint8_t>(color & (ColorCount() - 1));
  ++version_;
}

int Canvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  return pixels_[y * Width() + x];
}

// ---- coordinates ----

double Canvas::PhysicalX(double x) const {
  if (window_) {
    // The scale uses the distance between the edge columns, not their count, so the window's right
    // edge falls on the last column itself. With a window 0 to 10 over columns 0 to 639, x = 5
    // gives 319.5. An active window takes precedence over the relative flag.
    return viewX1_ + (x - window_->left) * (viewX2_ - viewX1_) / (window_->right - window_->left);
  }
  return viewRelative_ ? viewX1_ + x : x;
}

double Canvas::PhysicalY(double y) const {
  if (window_) {
    // No separate flag is needed for direction: when top is larger than bottom both differences
    // turn negative and y grows upward. With top 10, bottom 0 and rows 0 to 199, y = 10 gives row
    // 0 and y = 0 gives row 199.
    return viewY1_ + (y - window_->top) * (viewY2_ - viewY1_) / (window_->bottom - window_->top);
  }
  return viewRelative_ ? viewY1_ + y : y;
}

double Canvas::UserX(double px) const {
  // The inverse mapping would divide by zero here, as a single column has no extent.
  if (window_ && viewX2_ == viewX1_) return window_->left;  // a view port one pixel wide
  if (window_) {
    return window_->left + (px - viewX1_) * (window_->right - window_->left) / (viewX2_ - viewX1_);
  }
  return viewRelative_ ? px - viewX1_ : px;
}

double Canvas::UserY(double py) const {
  if (window_ && viewY2_ == viewY1_) return window_->top;
  if (window_) {
    return window_->top + (py - viewY1_) * (window_->bottom - window_->top) / (viewY2_ - viewY1_);
  }
  return viewRelative_ ? py - viewY1_ : py;
}

int Canvas::ToPixelX(double x) const {
  return RoundHalfUp(PhysicalX(x));
}
int Canvas::ToPixelY(double y) const {
  return RoundHalfUp(PhysicalY(y));
}

void Canvas::CenterLastPoint() {
  // The added 1 rounds the centre up, so the full 640x200 page gives (320, 100), the same point
  // that Clear chooses.
  SetLastPhysical((viewX1_ + viewX2_ + 1) / 2, (viewY1_ + viewY2_ + 1) / 2);
}

void Canvas::SetLastPhysical(int px, int py) {
  lastX_ = UserX(px);
  lastY_ = UserY(py);
}

void Canvas::SetView(int x1, int y1, int x2, int y2, bool screen) {
  // Corners are sorted and then held on the page, so the view port keeps at least one column and
  // one row. The window has to go before the last point is centred, or the centre would be stored
  // in the old window's units.
  viewX1_ = std::clamp(std::min(x1, x2), 0, Width() - 1);
  viewX2_ = std::clamp(std::max(x1, x2), 0, Width() - 1);
  viewY1_ = std::clamp(std::min(y1, y2), 0, Height() - 1);
  viewY2_ = std::clamp(std::max(y1, y2), 0, Height() - 1);
  viewRelative_ = !screen;
  window_.reset();
  CenterLastPoint();
}

void Canvas::ResetView() {
  SetView(0, 0, Width() - 1, Height() - 1, true);
}

void Canvas::SetWindow(double x1, double y1, double x2, double y2, bool screen) {
  // Equal edges would make the mapping divide by zero. The test comes before any change, so a
  // rejected call leaves the old window in force.
  if (x1 == x2 || y1 == y2) throw std::invalid_argument("window of zero width or height");
  Window w;
  w.left = std::min(x1, x2);
  w.right = std::max(x1, x2);
  // Which edge is called top decides the direction of y; the mapping functions need nothing else.
  w.top = screen ? std::min(y1, y2) : std::max(y1, y2);
  w.bottom = screen ? std::max(y1, y2) : std::min(y1, y2);
  window_ = w;
  CenterLastPoint();
}

void Canvas::ResetWindow() {
  window_.reset();
  CenterLastPoint();
}

bool Canvas::InView(int px, int py) const {
  return px >= viewX1_ && px <= viewX2_ && py >= viewY1_ && py <= viewY2_;
}

int Canvas::Resolve(int color) const {
  return color == kForeground ? ForegroundColor() : color;
}

void Canvas::Plot(int px, int py, int color) {
  if (InView(px, py)) SetPixel(px, py, color);
}

// ---- points and lines ----

void Canvas::Pset(double x, double y, int color) {
  Plot(ToPixelX(x), ToPixelY(y), Resolve(color));
  // The exact position is stored, not the rounded pixel, and also when the point was clipped.
  // Repeated PsetStep calls with fractional offsets therefore do not gather rounding errors.
  lastX_ = x;
  lastY_ = y;
}

void Canvas::PsetStep(double dx, double dy, int color) {
  Pset(lastX_ + dx, lastY_ + dy, color);
}

int Canvas::Point(double x, double y) const {
  int px = ToPixelX(x);
  int py = ToPixelY(y);
  // The -1 sets a point outside the view port apart from a background pixel, which reads 0.
  return InView(px, py) ? Pixel(px, py) : -1;
}

void Canvas::Line(double x1, double y1, double x2, double y2, int color) {
  RasterLine(ToPixelX(x1), ToPixelY(y1), ToPixelX(x2), ToPixelY(y2), Resolve(color));
  lastX_ = x2;
  lastY_ = y2;
}

void Canvas::LineTo(double x, double y, int color) {
  Line(lastX_, lastY_, x, y, color);
}

// Steps along the longer axis and rounds the other coordinate of the exact line, halves
// upward, so that a line covers the same pixels whichever end it starts from. Only the part of
// the longer axis inside the view port is visited.
void Canvas::RasterLine(int x1, int y1, int x2, int y2, int color) {
  // Ends may be 2e8 apart after clamping, and the products below reach 4e16, so the arithmetic
  // needs 64 bits.
  const std::int64_t dx = std::int64_t{x2} - x1;
  const std::int64_t dy = std::int64_t{y2} - y1;
  // A single point has no longer axis and would make the divisor zero.
  if (dx == 0 && dy == 0) {
    Plot(x1, y1, color);
    return;
  }
  if (std::abs(dx) >= std::abs(dy)) {
    // RoundDiv needs a positive divisor, so the sign is moved to the numerator. From (0,0) to
    // (4,2), x = 1 is exactly 0.5 and rounds to y = 1; drawn from the other end it is 2 +
    // RoundDiv(-6, 4) = 1 as well.
    const std::int64_t sign = dx < 0 ? -1 : 1;
    const int from = std::max(std::min(x1, x2), viewX1_);
    const int to = std::min(std::max(x1, x2), viewX2_);
    for (int x = from; x <= to; ++x) {
      const std::int64_t y = y1 + RoundDiv((x - x1) * dy * sign, dx * sign);
      // The test is made on the 64-bit value, before it is narrowed to int.
      if (y >= viewY1_ && y <= viewY2_) Plot(x, static_cast<int>(y), color);
    }
  } else {
    const std::int64_t sign = dy < 0 ? -1 : 1;
    const int from = std::max(std::min(y1, y2), viewY1_);
    const int to = std::min(std::max(y1, y2), viewY2_);
    for (int y = from; y <= to; ++y) {
      const std::int64_t x = x1 + RoundDiv((y - y1) * dx * sign, dy * sign);
      if (x >= viewX1_ && x <= viewX2_) Plot(static_cast<int>(x), y, color);
    }
  }
}

// ---- circles and arcs ----

// Traces one quadrant of the ellipse (samples at most half a pixel apart, rounded to the
// nearest pixel) and drops every pixel whose neighbours on the trace already touch each other,
// so that the curve is one pixel thin; the other quadrants are its mirror images, which keeps
// the ellipse symmetric. An arc keeps the pixels whose angle lies in its range, plus the pixels
// of its two end angles.
void Canvas::Circle(double x, double y, double radius, int color, double startAngle,
                    double endAngle, std::optional<double> aspectRatio) {
  const int c = Resolve(color);
  const int cx = ToPixelX(x);
  const int cy = ToPixelY(y);
  lastX_ = x;
  lastY_ = y;

  double r = std::abs(radius);
  // Only the horizontal scale is applied; the vertical radius follows from the aspect alone, even
  // when the window's y scale differs.
  if (window_) r *= (viewX2_ - viewX1_) / (window_->right - window_->left);
  r = std::min(r, kCoordinateLimit);
  const double aspect =
      std::abs(aspectRatio.value_or(mode_ == VideoMode::kMedium ? 5.0 / 6.0 : 5.0 / 12.0));
  // The given radius is the longer one in either case. Radius 60 gives 60 x 50 at aspect 5/6 and
  // 30 x 60 at aspect 2.
  const double rx = aspect <= 1 ? r : r / aspect;
  const double ry = aspect <= 1 ? r * aspect : r;

  double start = std::abs(startAngle);
  double end = std::abs(endAngle);
  // An arc through angle 0 is made one increasing range: from 4.71 to 1.57 becomes 4.71 to 7.85.
  // The signs were dropped above and are looked at again only for the radius lines.
  if (end < start) end += kTwoPi;
  auto offset = [&](double t) {
    return Pixel2{RoundTowardCenter(rx * std::cos(t)), RoundTowardCenter(ry * std::sin(t))};
  };

  // The first quadrant, from angle 0 to pi/2, with the angle each pixel was first met at.
  struct Traced {
    Pixel2 p;
    double t;
  };
  // A quadrant is at most pi/2 times the larger radius long, so pi times that radius gives
  // half-pixel steps; radius 10 takes 32 samples. The lower bound avoids a division by zero at
  // radius 0, and the upper one limits the work for huge circles, at the price of wider steps.
  const int samples = std::clamp(static_cast<int>(std::ceil(std::numbers::pi * std::max(rx, ry))),
                                 1, kMaxArcSamples);
  std::vector<Traced> trace;
  for (int i = 0; i <= samples; ++i) {
    const double t = (std::numbers::pi / 2) * i / samples;
    const Pixel2 p = offset(i == samples ? std::numbers::pi / 2 : t);
    // Repeated pixels are merged and keep the angle of their first sample, which later decides
    // whether they belong to an arc.
    if (trace.empty() || !(trace.back().p == p)) trace.push_back({p, t});
  }
  std::vector<Traced> thin;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    // The comparison is with the last pixel kept, not the last one traced. In (5,0), (5,1), (4,1)
    // the middle pixel goes because its neighbours touch diagonally. The first and last pixels
    // always stay, since the mirrored quadrants join there.
    if (!thin.empty() && i + 1 < trace.size() && Touching(thin.back().p, trace[i + 1].p)) continue;
    thin.push_back(trace[i]);
  }

  auto inArc = [&](double t) {
    // The second test tries the angle one turn later, for arcs extended past a full turn: with the
    // range 4.71 to 7.85, angle 0.5 matches as 6.78.
    return (t >= start && t <= end) || (t + kTwoPi >= start && t + kTwoPi <= end);
  };
  for (const Traced& q : thin) {
    // The pixel's four mirror images and their angles.
    const Traced images[4] = {{{q.p.x, q.p.y}, q.t},
                              {{-q.p.x, q.p.y}, std::numbers::pi - q.t},
                              {{-q.p.x, -q.p.y}, std::numbers::pi + q.t},
                              {{q.p.x, -q.p.y}, kTwoPi - q.t}};
    for (const Traced& m : images) {
      // Offsets count y upward while page rows grow downward, hence the subtraction.
      if (inArc(m.t)) Plot(cx + m.p.x, cy - m.p.y, c);
    }
  }
  // The end pixels are plotted separately because thinning or sampling may have left them out;
  // this also keeps a very short arc visible.
  const Pixel2 first = offset(start);
  const Pixel2 last = offset(end);
  Plot(cx + first.x, cy - first.y, c);
  Plot(cx + last.x, cy - last.y, c);

  // An angle of zero cannot ask for a radius line, since negative zero does not compare below 0.
  if (startAngle < 0) RasterLine(cx, cy, cx + first.x, cy - first.y, c);
  if (endAngle < 0) RasterLine(cx, cy, cx + last.x, cy - last.y, c);
}

// ---- turtle ----

void Canvas::Draw(std::string_view commands) {
  // The moves and their steps, in the order U D L R E F G H.
  static constexpr std::string_view kMoves = "UDLREFGH";
  // Both tables are indexed by the letter's position in kMoves, so the three must stay in step. E
  // is entry 4: x + 1, y - 1, up and right.
  static constexpr int kStepX[] = {0, 0, -1, 1, 1, 1, -1, -1};
  static constexpr int kStepY[] = {-1, 1, 0, 0, -1, 1, 1, -1};

  int px = ToPixelX(lastX_);
  int py = ToPixelY(lastY_);
  std::size_t pos = 0;
  auto skipBlanks = [&] {
    while (pos < commands.size() && (commands[pos] == ' ' || commands[pos] == ';')) ++pos;
  };
  // The count after a command: 1 when there is none (an error for C), at most kCoordinateLimit.
  auto number = [&](char command) {
    skipBlanks();
    const std::size_t begin = pos;
    std::int64_t value = 0;
    for (; pos < commands.size() && std::isdigit(static_cast<unsigned char>(commands[pos]));
         ++pos) {
      // Limiting the value after each digit keeps a long run of digits from overflowing.
      value = std::min<std::int64_t>(value * 10 + (commands[pos] - '0'), kCoordinateLimit);
    }
    // Comparing positions tells an explicit 0 from a missing count; a move of 0 plots the pen's
    // own pixel.
    if (begin != pos) return static_cast<int>(value);
    if (command == 'C') throw std::invalid_argument("turtle command C without its colour");
    return 1;
  };

  bool blank = false;
  for (skipBlanks(); pos < commands.size(); skipBlanks()) {
    const char command = static_cast<char>(std::toupper(static_cast<unsigned char>(commands[pos])));
    ++pos;
    if (command == 'B') {
      // The prefix waits for the next move, even across a colour change: in "BC2R5" the R still
      // moves without drawing.
      blank = true;
      continue;
    }
    if (command == 'C') {
      turtleColor_ = number(command);
      continue;
    }
    const std::size_t move = kMoves.find(command);
    if (move == std::string_view::npos) {
      // Lines drawn before the bad command stay on the page, but the last point keeps its old
      // value because it is stored only after the loop. A minus sign also ends here.
      throw std::invalid_argument(std::string("unknown turtle command '") + command + "'");
    }
    const int n = number(command);
    // A diagonal takes the full count on both axes, so E5 from (100, 100) ends at (105, 95).
    // Clamping the pen keeps the next move within int.
    const int nx = ClampCoordinate(std::int64_t{px} + std::int64_t{kStepX[move]} * n);
    const int ny = ClampCoordinate(std::int64_t{py} + std::int64_t{kStepY[move]} * n);
    if (!blank) RasterLine(px, py, nx, ny, turtleColor_);
    blank = false;
    px = nx;
    py = ny;
  }
  SetLastPhysical(px, py);
}

// ---- images ----

Image Canvas::Get(double x1, double y1, double x2, double y2) const {
  const int ax = ToPixelX(x1);
  const int bx = ToPixelX(x2);
  const int ay = ToPixelY(y1);
  const int by = ToPixelY(y2);
  const int left = std::min(ax, bx);
  const int top = std::min(ay, by);
  Image image;
  // Both corners belong to the rectangle: columns 10 to 19 make a width of 10. The view port does
  // not limit what is read.
  image.width = std::abs(bx - ax) + 1;
  image.height = std::abs(by - ay) + 1;
  image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      image.pixels.push_back(static_cast<std::uint8_t>(Pixel(left + x, top + y)));
  return image;
}

void Canvas::Put(double x, double y, const Image& image, PutMode mode) {
  const int left = ToPixelX(x);
  const int top = ToPixelY(y);
  for (int iy = 0; iy < image.height; ++iy) {
    for (int ix = 0; ix < image.width; ++ix) {
      const int px = left + ix;
      const int py = top + iy;
      if (!InView(px, py)) continue;
      const int value = image.At(ix, iy);
      // With exclusive-or, putting the same image twice at the same place restores the page, which
      // lets a shape be shown and removed without saving what lay beneath.
      SetPixel(px, py, mode == PutMode::kXor ? Pixel(px, py) ^ value : value);
    }
  }
}

// ---- screen-save images ----

bool Canvas::LoadScreenImage(std::span<const std::uint8_t> file) {
  if (!IsGraphics() || file.size() < 7 || file[0] != 0xFD) return false;
  const std::size_t length = file[5] | (file[6] << 8);
  // The data ends at whichever comes first: the header's length, the end of the file or the size
  // of screen memory.
  const std::span<const std::uint8_t> data =
      file.subspan(7, std::min<std::size_t>({length, file.size() - 7, kScreenMemorySize}));
  const int bits = mode_ == VideoMode::kMedium ? 2 : 1;
  const int perByte = 8 / bits;
  for (std::size_t offset = 0; offset < data.size(); ++offset) {
    const int inBank = static_cast<int>(offset) % kBankSize;
    // Undoes the interleaving. Offset 8272 is byte 80 of the second bank, so it is the start of
    // row 2 * 1 + 1 = 3.
    const int y = 2 * (inBank / kBytesPerRow) + static_cast<int>(offset) / kBankSize;
    if (y >= Height()) continue;  // the unused tail of each bank
    const int x0 = (inBank % kBytesPerRow) * perByte;
    for (int i = 0; i < perByte; ++i) {
      // The leftmost pixel sits in the highest bits: with 2 bits per pixel the shifts run 6, 4, 2,
      // 0.
      const int shift = 8 - bits * (i + 1);
      SetPixel(x0 + i, y, (data[offset] >> shift) & (ColorCount() - 1));
    }
  }
  ++version_;
  return true;
}

std::vector<std::uint8_t> Canvas::SaveScreenImage() const {
  std::vector<std::uint8_t> file = {
      0xFD, 0x00, 0xB8, 0x00, 0x00, kScreenMemorySize & 0xFF, kScreenMemorySize >> 8};
  // The zero fill matters: pixels are merged into their bytes with OR below, and the unused bank
  // tails stay 0.
  file.resize(7 + kScreenMemorySize, 0);
  const int bits = mode_ == VideoMode::kMedium ? 2 : 1;
  const int perByte = 8 / bits;
  for (int y = 0; y < Height(); ++y) {
    for (int x = 0; x < Width(); ++x) {
      // The inverse of the loader's mapping. On the 320x200 page pixel (5, 3) goes to 8192 + 80 +
      // 1 = 8273, shifted by 4.
      const int offset = (y % 2) * kBankSize + (y / 2) * kBytesPerRow + x / perByte;
      const int shift = 8 - bits * (x % perByte + 1);
      file[7 + offset] |= static_cast<std::uint8_t>(Pixel(x, y) << shift);
    }
  }
  return file;
}

// ---- colours ----

void Canvas::SetPalette(int palette) {
  palette_ = palette & 1;
  // No pixel changes, but the version must, or a frontend would go on showing the old colours.
  ++version_;
}

void Canvas::SetBackground(int shade) {
  background_ = shade & 15;
  ++version_;
}

Rgb Canvas::ColorRgb(int color) const {
  color &= ColorCount() - 1;
  // The two-colour page ignores palette and background. On the other page, colour 2 in palette 1
  // is shade 5, which is (170, 0, 170).
  if (mode_ != VideoMode::kMedium) return color == 0 ? kShades[0] : kShades[15];
  return color == 0 ? kShades[background_] : kShades[kPaletteShades[palette_][color - 1]];
}

// ---- text ----

void Canvas::DrawTextCell(int row, int col, std::uint8_t code) {
  if (row < 1 || row > Height() / 8 || col < 1 || col > TextColumns()) return;
  const int left = (col - 1) * 8;
  const int top = (row - 1) * 8;
  for (int y = 0; y < 8; ++y) {
    const std::uint8_t bits = kFont8x8[code][y];
    for (int x = 0; x < 8; ++x) SetPixel(left + x, top + y, (bits & (0x80 >> x)) ? textColor_ : 0);
  }
}

void Canvas::ScrollTextUp(int topRow, int bottomRow) {
  const int w = Width();
  const int top = std::clamp(topRow - 1, 0, Height() / 8) * 8;
  // Text rows 5 to 10 cover pixel rows 32 up to, but not including, 80. A bottom row above the top
  // one collapses to an empty range and is turned away below.
  const int bottom = std::clamp(bottomRow * 8, top, Height());
  if (bottom - top < 8) return;
  const auto first = pixels_.begin() + top * w;
  const auto end = pixels_.begin() + bottom * w;
  // Source and destination overlap; a forward copy is correct because the destination starts
  // first. For a single text row nothing is copied and the row is just blanked.
  std::copy(first + 8 * w, end, first);
  std::fill(end - 8 * w, end, 0);
  ++version_;
}

// ---- export ----

std::vector<std::uint8_t> Canvas::PictureRgb() const {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(kPictureWidth * kPictureHeight * 3);
  for (int y = 0; y < kPictureHeight; ++y) {
    // Integer division spreads 200 rows over 480: picture rows 0 to 2 show page row 0, rows 3 and
    // 4 show row 1, and rows 5 to 7 show row 2.
    const int py = y * Height() / kPictureHeight;
    for (int x = 0; x < kPictureWidth; ++x) {
      const Rgb c = ColorRgb(Pixel(x * Width() / kPictureWidth, py));
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  }
  return rgb;
}

bool Canvas::WritePng(const std::string& path) const {
  if (!IsGraphics()) return false;
  return WritePngRgb(path, kPictureWidth, kPictureHeight, PictureRgb());
}

}  // namespace celestra::platform
