/*
 * Holds the wheel's symbols as small drawing programs made of circles, arcs, lines, points and
 * turtle strings, in the units of the 640x200 page. One table serves two uses: DrawGlyph replays a
 * program on the page's canvas, while GlyphStrokes has a StrokeTracer turn it into lists of
 * points. Steps must run in table order, because some start at the point the step before left. The
 * tracer keeps that point itself, so its drawing rules have to match the canvas's or the two forms
 * of a glyph would differ.
 */
#include "graphics/wheel_glyphs.hpp"

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

namespace celestra::graphics {
namespace {

// One drawing step of a glyph. Every step leaves the last point where the turtle strings that
// follow it start: a circle at its centre, a line at its end, a point at itself.
struct Step {
  enum class Kind { kCircle, kLine, kLineTo, kPoint, kTurtle };
  Kind kind = Kind::kPoint;
  double x = 0, y = 0;    // centre, first end or point
  double x2 = 0, y2 = 0;  // second end of a line
  double radius = 0;
  double start = 0;
  double end = 2 * std::numbers::pi;
  // Empty stands for the page's own aspect, which the tracer takes as 5/12.
  std::optional<double> aspect;
  // Does not own its characters; the table passes string literals, which last as long as the
  // program.
  std::string_view turtle;
};

Step Make(Step::Kind kind, double x, double y) {
  Step step{};
  step.kind = kind;
  step.x = x;
  step.y = y;
  return step;
}
// Angles are in radians. An end below the start runs on through zero: 5.2 to 1.1 in "MOO" sweeps
// about 2.18.
Step Arc(double x, double y, double r, double start, double end,
         std::optional<double> aspect = std::nullopt) {
  Step step = Make(Step::Kind::kCircle, x, y);
  step.radius = r;
  step.start = start;
  step.end = end;
  step.aspect = aspect;
  return step;
}
Step Circle(double x, double y, double r) {
  return Arc(x, y, r, 0, 2 * std::numbers::pi);
}
Step Ellipse(double x, double y, double r, double aspect) {
  return Arc(x, y, r, 0, 2 * std::numbers::pi, aspect);
}
Step Line(double x1, double y1, double x2, double y2) {
  Step step = Make(Step::Kind::kLine, x1, y1);
  step.x2 = x2;
  step.y2 = y2;
  return step;
}
Step LineTo(double x, double y) {
  return Make(Step::Kind::kLineTo, x, y);
}
Step Point(double x, double y) {
  return Make(Step::Kind::kPoint, x, y);
}
Step Turtle(std::string_view commands) {
  Step step = Make(Step::Kind::kTurtle, 0, 0);
  step.turtle = commands;
  return step;
}

struct Glyph {
  std::string_view name;
  std::vector<Step> steps;
};

// Names match exactly, including letter case and the space in "PF ". In "MER" the turtle string
// starts at the circle's centre (8, 11): BD2 moves to (8, 13), D3 draws to (8, 16), BU1 returns to
// (8, 15), and L3 and R3 draw the bar from x = 5 to 11.
const std::vector<Glyph>& Glyphs() {
  static const std::vector<Glyph> glyphs = {
      // Planets, the Moon's nodes and the Part of Fortune.
      {"SUN", {Circle(8, 12, 7), Point(8, 12)}},
      {"MOO", {Arc(2, 11, 8, 5.2, 1.1, 0.48), Arc(9, 11, 8, 4.4, 2, 0.47)}},
      {"MER", {Circle(8, 11, 5), Turtle("BD2 D3 BU1 L3 BR3 R3"), Arc(8, 7, 5, 3.1416, 0)}},
      {"VEN", {Circle(8, 10, 5), Turtle("BD2 D5 BU2 L4 BR4 R4")}},
      {"MAR", {Circle(6, 13, 5), Turtle("BE3 E3 F2 BH2 L5")}},
      {"JUP", {Arc(2, 9, 4, 4.7, 1.6, 0.5), Turtle("BD3 R13 BL3 U5 BD5 D3")}},
      {"SAT",
       {Arc(8, 12, 5, 0, 3.4, 0.3), Turtle("BR5 D1 G1 D1 F1 R1"),
        Turtle("BH7 BL4 D5 BU5 U3 BD1 R2 BL2 L2")}},
      {"URA",
       {Circle(8, 15, 2),
        Turtle("BU1 U5 BD2 L6 U3 L1 BR1 BD3 D3 L1 BR1 BU3 BR6 R6 U3 R1 BL1 BD3 D3 R1")}},
      {"NEP", {Arc(8, 8, 7, 2.85, 0.29, 0.6), Turtle("U1 BD1 D7 BU1 L2 BR2 R2")}},
      {"PLU", {Arc(3, 9, 8, 4.712, 1.571, 0.31), Turtle("U2 BD2 D5 R9")}},
      {"MNN",
       {Arc(3, 13, 2, 1.7, 0.5), Turtle("BE1 BU1 H2 U1"), Arc(8, 9, 6, 0.5, 2.6, 0.5),
        Arc(13, 13, 2, 1.7, 0.5), Turtle("BH1 BU1 E2 U1")}},
      {"MSN",
       {Arc(3, 9, 2, 1.7, 0.5), Turtle("BF1 BD1 G2 D1"), Arc(8, 13, 6, 3.5, 5.9, 0.5),
        Arc(13, 9, 2, 1.7, 0.5), Turtle("BG1 BD1 F2 D1")}},
      {"PF ", {Circle(8, 12, 7), Line(1, 12, 15, 12), Line(8, 9, 8, 15)}},
      // The signs.
      {"Ari",
       {Arc(4, 11, 3, 0, 3.9, 0.25), Arc(16, 11, 3, 5.5, 3.1415, 0.25),
        Turtle("BL4 G2 H2 BF2 D3")}},
      {"Tau", {Circle(8, 13, 5), Arc(8, 9, 5, 3, 0, 0.35)}},
      {"Gem", {Line(3, 9, 14, 9), Line(3, 15, 14, 15), Line(6, 9, 6, 15), Line(11, 9, 11, 15)}},
      {"Can",
       {Circle(4, 11, 3), Circle(12, 13, 3), Arc(7, 12, 11, 0.8, 2.1, 0.21),
        Arc(9, 12, 11, 3.9, 5.3, 0.21)}},
      {"Leo",
       {Arc(3, 13, 2, 1.7, 0.5), Turtle("BR2 U3"), Arc(8, 9, 3, 5.9, 3.5, 0.35),
        Arc(16, 13, 3, 2.9, 5), Turtle("BH2 BL2 U1 BD1 D1")}},
      {"Vir",
       {Arc(4, 10, 2, 0, 3.14), Turtle("BL2 D4 U4 H1 BF1 BR4 D4"), Arc(8, 10, 2, 0, 3.14),
        Turtle("BR2 D3 F2 BH1 G1 BE1 E2 U2 L1")}},
      {"Lib", {Arc(8, 12, 3, 0, 3.14), Turtle("BD1 BL3 L4 BR10 R4 BD2 L14")}},
      {"Sco",
       {Arc(4, 10, 2, 0, 3.14), Turtle("BL2 D4 U4 H1 BF1 BR4 D4"), Arc(8, 10, 2, 0, 3.14),
        Turtle("BR2 D4 F1 R2 E1 U2 G1 BE1 F1")}},
      {"Sag", {Line(2, 15, 14, 9), Turtle("L5 BR5 D2"), Line(2, 12, 9, 14)}},
      {"Cap",
       {Line(2, 11, 4, 11), Turtle("F3 E3 R2"), Ellipse(17, 10, 2, 0.47), Turtle("BL2 D2 F1"),
        Arc(15, 15, 3, 4, 0.6, 0.4)}},
      {"Aqu",
       {Line(3, 11, 6, 10), LineTo(9, 11), LineTo(12, 10), LineTo(15, 11), LineTo(18, 10),
        LineTo(21, 11), Line(0, 13, 3, 14), LineTo(6, 13), LineTo(9, 14), LineTo(12, 13),
        LineTo(15, 14), LineTo(18, 13)}},
      {"Pis",
       {Arc(16, 12, 5, 1.68, 4.55, 0.5), Arc(1, 12, 5, 4.85, 1.4, 0.5), Line(4, 12, 13, 12)}},
  };
  return glyphs;
}

const Glyph* FindGlyph(std::string_view name) {
  for (const Glyph& glyph : Glyphs())
    if (glyph.name == name) return &glyph;
  return nullptr;
}

// Follows a glyph's program with a pen of no width, as the page's drawing operations move.
class StrokeTracer {
 public:
  // The strokes are moved out at the end, so use a new tracer for another glyph.
  Strokes Trace(const Glyph& glyph) {
    for (const Step& s : glyph.steps) {
      switch (s.kind) {
        case Step::Kind::kCircle:
          TraceArc(s);
          break;
        case Step::Kind::kLine:
          Begin(s.x, s.y);
          Continue(s.x2, s.y2);
          break;
        case Step::Kind::kLineTo:
          // Extends an open stroke, or starts one at the last point. The upper wave of "Aqu" thus
          // becomes one stroke of seven points.
          if (!open_) Begin(lastX_, lastY_);
          Continue(s.x, s.y);
          break;
        case Step::Kind::kPoint:
          Begin(s.x, s.y);
          // A point is a stroke with one entry; closing it keeps a later line from being attached
          // to it.
          open_ = false;
          break;
        case Step::Kind::kTurtle:
          TraceTurtle(s.turtle);
          break;
      }
    }
    return std::move(strokes_);
  }

 private:
  // Only the stored y is scaled by kPcPixelShape. The last point stays in page units, because
  // later moves are counted in them.
  void Begin(double x, double y) {
    strokes_.push_back({{x, y * kPcPixelShape}});
    open_ = true;
    lastX_ = x;
    lastY_ = y;
  }
  // A stroke must have been begun before, as back() on an empty list is undefined.
  void Continue(double x, double y) {
    strokes_.back().push_back({x, y * kPcPixelShape});
    lastX_ = x;
    lastY_ = y;
  }
  // An arc counter-clockwise from start to end; the default aspect is that of the 640x200
  // page, an aspect below 1 narrows the vertical radius, above 1 the horizontal one.
  void TraceArc(const Step& s) {
    // Radius 7 with aspect 5/12 reaches 7 across and about 2.9 down; radius 6 with aspect 2 would
    // reach 3 across and 6 down.
    const double aspect = std::abs(s.aspect.value_or(5.0 / 12.0));
    const double rx = aspect <= 1 ? s.radius : s.radius / aspect;
    const double ry = aspect <= 1 ? s.radius * aspect : s.radius;
    const double start = std::abs(s.start);
    double end = std::abs(s.end);
    if (end < start) end += 2 * std::numbers::pi;
    // Twelve pieces to the radian: a full circle gets 76, and a short arc at least 4.
    const int steps = std::max(4, static_cast<int>(std::ceil((end - start) * 12)));
    for (int i = 0; i <= steps; ++i) {
      const double t = start + (end - start) * i / steps;
      const double x = s.x + rx * std::cos(t);
      const double y = s.y - ry * std::sin(t);
      if (i == 0)
        Begin(x, y);
      else
        Continue(x, y);
    }
    // The last point is now the centre, not the arc's end, so a following line must not extend the
    // arc's stroke.
    open_ = false;
    lastX_ = s.x;
    lastY_ = s.y;
  }
  void TraceTurtle(std::string_view commands) {
    // A letter's position here picks its entry in both step tables, so the three must keep the
    // same order. E, F, G and H are diagonals: in "MAR" BE3 goes from (6, 13) to (9, 10) without
    // drawing, then E3 draws to (12, 7).
    static constexpr std::string_view kMoves = "UDLREFGH";
    static constexpr int kStepX[] = {0, 0, -1, 1, 1, 1, -1, -1};
    static constexpr int kStepY[] = {-1, 1, 0, 0, -1, 1, 1, -1};
    open_ = false;
    bool blank = false;
    for (std::size_t pos = 0; pos < commands.size();) {
      const char command = commands[pos++];
      if (command == ' ') continue;
      if (command == 'B') {
        blank = true;
        continue;
      }
      int n = 0;
      // The number is read before the letter is looked up, so an unknown letter is skipped
      // together with its number.
      while (pos < commands.size() && std::isdigit(static_cast<unsigned char>(commands[pos])))
        n = n * 10 + (commands[pos++] - '0');
      const std::size_t move = kMoves.find(command);
      if (move == std::string_view::npos) continue;
      // A missing number, like a written 0, counts as one unit.
      if (n == 0) n = 1;
      const double x = lastX_ + kStepX[move] * n;
      const double y = lastY_ + kStepY[move] * n;
      // A blank move ends the stroke, while drawn moves in a row share one.
      if (blank) {
        open_ = false;
        lastX_ = x;
        lastY_ = y;
      } else {
        if (!open_) Begin(lastX_, lastY_);
        Continue(x, y);
      }
      // B holds for a single move, so the pen is down again for the next.
      blank = false;
    }
    open_ = false;
  }

  Strokes strokes_;
  // True while the newest stroke ends at the last point and may be extended.
  bool open_ = false;
  double lastX_ = 0, lastY_ = 0;
};

}  // namespace

Strokes GlyphStrokes(std::string_view name) {
  const Glyph* glyph = FindGlyph(name);
  // An unknown name gives no strokes, which a caller can tell by the empty result.
  if (glyph == nullptr) return {};
  return StrokeTracer().Trace(*glyph);
}

// Returns false, with nothing drawn, for an unknown name. LineTo and Draw get no start point here:
// they go on from where the canvas stands after the step before, so nothing else may be drawn in
// between.
bool DrawGlyph(platform::Canvas& canvas, std::string_view name) {
  for (const Glyph& glyph : Glyphs()) {
    if (glyph.name != name) continue;
    for (const Step& s : glyph.steps) {
      switch (s.kind) {
        case Step::Kind::kCircle:
          canvas.Circle(s.x, s.y, s.radius, platform::Canvas::kForeground, s.start, s.end,
                        s.aspect);
          break;
        case Step::Kind::kLine:
          canvas.Line(s.x, s.y, s.x2, s.y2);
          break;
        case Step::Kind::kLineTo:
          canvas.LineTo(s.x, s.y);
          break;
        case Step::Kind::kPoint:
          canvas.Pset(s.x, s.y);
          break;
        case Step::Kind::kTurtle:
          canvas.Draw(s.turtle);
          break;
      }
    }
    return true;
  }
  return false;
}

}  // namespace celestra::graphics
