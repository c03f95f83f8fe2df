/*
 * Turns a picture's shapes into an SVG, PDF or PNG file with cairo, called through function
 * pointers looked up at run time. WritePicture gets the pointers, stops if the lookup failed, and
 * hands over to Render, which makes a surface for the format. PaintOnto scales that surface to the
 * picture's own units and lets a Painter draw the background, then the shapes in order. PNG pixels
 * are unpacked to RGB for the PNG writer; SVG and PDF output is gathered in a string and written
 * to the file afterwards. Failures travel back as text, and empty text means success.
 */
#include "graphics/picture_file.hpp"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/checked_files.hpp"
#include "platform/png_writer.hpp"

namespace celestra::graphics {
namespace {

// The cairo functions the drawing uses, looked up in the library at run time.
#define CELESTRA_CAIRO_FUNCTIONS(F)      \
  F(cairo_create)                        \
  F(cairo_destroy)                       \
  F(cairo_status)                        \
  F(cairo_scale)                         \
  F(cairo_set_source_rgba)               \
  F(cairo_set_line_width)                \
  F(cairo_set_line_cap)                  \
  F(cairo_set_line_join)                 \
  F(cairo_set_dash)                      \
  F(cairo_new_path)                      \
  F(cairo_new_sub_path)                  \
  F(cairo_move_to)                       \
  F(cairo_line_to)                       \
  F(cairo_arc)                           \
  F(cairo_arc_negative)                  \
  F(cairo_close_path)                    \
  F(cairo_rectangle)                     \
  F(cairo_stroke)                        \
  F(cairo_fill)                          \
  F(cairo_paint)                         \
  F(cairo_select_font_face)              \
  F(cairo_set_font_size)                 \
  F(cairo_text_extents)                  \
  F(cairo_show_text)                     \
  F(cairo_surface_destroy)               \
  F(cairo_surface_finish)                \
  F(cairo_surface_flush)                 \
  F(cairo_surface_status)                \
  F(cairo_image_surface_create)          \
  F(cairo_image_surface_get_data)        \
  F(cairo_image_surface_get_stride)      \
  F(cairo_svg_surface_create_for_stream) \
  F(cairo_svg_surface_set_document_unit) \
  F(cairo_pdf_surface_create_for_stream) \
  F(cairo_status_to_string)              \
  F(cairo_debug_reset_static_data)

// The pointers take their types from cairo's headers, so calls through them are type-checked like
// direct ones without a link-time need for the library.
struct Cairo {
#define CELESTRA_CAIRO_MEMBER(name) decltype(&::name) name = nullptr;
  CELESTRA_CAIRO_FUNCTIONS(CELESTRA_CAIRO_MEMBER)
#undef CELESTRA_CAIRO_MEMBER
  // fontconfig's FcFini, from the library cairo brings in (null without it).
  void (*fcFini)() = nullptr;
  std::string error;  // why the library cannot be used; empty when it can
};

// The library, loaded once.
const Cairo& LoadCairo() {
  // A static local is initialised once, even when threads race to it. A failure is kept too: later
  // calls get the same error without a new attempt.
  static const Cairo cairo = [] {
    Cairo c;
    void* library = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* why = dlerror();
      c.error = std::string("cannot load the cairo library (libcairo.so.2): ") +
                (why != nullptr ? why : "not found");
      return c;
    }
// The address is copied with memcpy because dlsym returns an object pointer, not a function
// pointer. A missing name leaves its pointer null and the first one missing is reported, so check
// error before calling through the table.
#define CELESTRA_CAIRO_LOOKUP(name)                            \
  if (void* symbol = dlsym(library, #name); symbol != nullptr) \
    std::memcpy(&c.name, &symbol, sizeof symbol);              \
  else if (c.error.empty())                                    \
    c.error = "the cairo library has no " #name " (cairo 1.16 or later is needed)";
    CELESTRA_CAIRO_FUNCTIONS(CELESTRA_CAIRO_LOOKUP)
#undef CELESTRA_CAIRO_LOOKUP
    if (void* symbol = dlsym(library, "FcFini"); symbol != nullptr)
      std::memcpy(&c.fcFini, &symbol, sizeof symbol);
    return c;
  }();
  return cairo;
}

// Cairo delivers the document in pieces, which are joined in the string behind closure. That
// string must live until the surface is finished.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

class Painter {
 public:
  Painter(const Cairo& c, cairo_t* cr) : c_(c), cr_(cr) {}

  void Paint(const Picture& picture) {
    c_.cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    c_.cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    Source(picture.background);
    c_.cairo_paint(cr_);
    // Later shapes cover earlier ones. A new kind of shape needs its own Draw overload here.
    for (const Shape& shape : picture.shapes) std::visit([this](const auto& s) { Draw(s); }, shape);
  }

 private:
  void Source(const Colour& colour) {
    c_.cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, colour.a);
  }
  void Draw(const StrokeShape& s) {
    if (s.points.empty()) return;
    Source(s.colour);
    c_.cairo_new_path(cr_);
    // A path of one point strokes nothing, so a lone point becomes a filled disc as wide as the
    // pen: width 4 gives radius 2.
    if (s.points.size() == 1) {
      c_.cairo_arc(cr_, s.points[0].x, s.points[0].y, s.width / 2, 0, 2 * std::numbers::pi);
      c_.cairo_fill(cr_);
      return;
    }
    c_.cairo_set_line_width(cr_, s.width);
    if (s.dashed) {
      // Width 2 gives dashes of 10 and gaps of 6; the round caps add 1 at both ends of a dash, so
      // 12 are inked and 4 stay clear.
      const double dashes[] = {s.width * 5, s.width * 3};
      c_.cairo_set_dash(cr_, dashes, 2, 0);
    }
    c_.cairo_move_to(cr_, s.points[0].x, s.points[0].y);
    for (std::size_t i = 1; i < s.points.size(); ++i)
      c_.cairo_line_to(cr_, s.points[i].x, s.points[i].y);
    c_.cairo_stroke(cr_);
    // The dash pattern belongs to the context and would otherwise carry over to the next circle or
    // solid line.
    if (s.dashed) c_.cairo_set_dash(cr_, nullptr, 0, 0);
  }
  void Draw(const CircleShape& s) {
    Source(s.colour);
    c_.cairo_set_line_width(cr_, s.width);
    // Showing text leaves a current point behind, and cairo would join it to the arc by a line if
    // the path were not emptied.
    c_.cairo_new_path(cr_);
    c_.cairo_arc(cr_, s.cx, s.cy, s.r, 0, 2 * std::numbers::pi);
    c_.cairo_stroke(cr_);
  }
  // The segment's angles run counter-clockwise with y upward; cairo's run clockwise on a page
  // whose y grows downward, so they change sign.
  void Draw(const RingSegment& s) {
    Source(s.fill);
    c_.cairo_new_path(cr_);
    // Follows the r2 edge from a1 to a2, then the r1 edge back. Cairo itself joins the two arcs by
    // a line, and closing the path adds the other side. With a1 = 0 and a2 = pi/2 the first arc
    // runs from the right of the centre to the top.
    c_.cairo_arc_negative(cr_, s.cx, s.cy, s.r2, -s.a1, -s.a2);
    c_.cairo_arc(cr_, s.cx, s.cy, s.r1, -s.a2, -s.a1);
    c_.cairo_close_path(cr_);
    c_.cairo_fill(cr_);
  }
  void Draw(const RectShape& s) {
    Source(s.fill);
    c_.cairo_new_path(cr_);
    c_.cairo_rectangle(cr_, s.x, s.y, s.w, s.h);
    c_.cairo_fill(cr_);
  }
  void Draw(const TextShape& s) {
    if (s.text.empty()) return;
    Source(s.colour);
    c_.cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                              s.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    c_.cairo_set_font_size(cr_, s.size);
    cairo_text_extents_t e;
    // The extents depend on the face and size set above. With x_bearing 1, width 30 and size 20,
    // the text starts 16 left of x and its baseline lies 7.3 below y.
    c_.cairo_text_extents(cr_, s.text.c_str(), &e);
    // Centred on the ink across, and on the digits' height (the font's cap height) upright,
    // so that every label of a row sits on one line.
    c_.cairo_move_to(cr_, s.x - (e.x_bearing + e.width / 2), s.y + s.size * 0.365);
    c_.cairo_show_text(cr_, s.text.c_str());
  }

  const Cairo& c_;
  cairo_t* cr_;
};

// Draws onto `surface`, scaled to `width` x `height`; empty or what went wrong.
std::string PaintOnto(const Cairo& c, cairo_surface_t* surface, const Picture& picture,
                      double width, double height) {
  cairo_t* cr = c.cairo_create(surface);
  // Scales pen widths as well: a picture 400 wide written at 800 doubles them. The picture's width
  // and height must not be zero.
  c.cairo_scale(cr, width / picture.width, height / picture.height);
  Painter(c, cr).Paint(picture);
  // An error sticks to the context and later drawing calls do nothing, so one check at the end is
  // enough, made before the context is destroyed.
  const cairo_status_t status = c.cairo_status(cr);
  c.cairo_destroy(cr);
  if (status != CAIRO_STATUS_SUCCESS) return c.cairo_status_to_string(status);
  return "";
}

// The whole of `bytes` into `path`, which must be a regular file or a new one.
std::string WriteBytes(const std::string& path, const std::string& bytes) {
  const platform::CheckedFile file =
      platform::OpenChecked(path, O_WRONLY | O_CREAT | O_TRUNC, platform::Devices::kRefused);
  if (file.fd < 0) return platform::FileProblemText(file.problem, file.err, 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than offered; the next round goes on from done.
    const ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved first, because close can change errno.
      const int err = errno;
      ::close(file.fd);
      return std::strerror(err);
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only on close.
  if (::close(file.fd) != 0) return std::strerror(errno);
  return "";
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // A dot before a slash belongs to a directory: "out.d/wheel" has no ending.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
  std::string ending = path.substr(dot + 1);
  for (char& ch : ending) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (ending == "svg") return PictureFormat::kSvg;
  if (ending == "pdf") return PictureFormat::kPdf;
  if (ending == "png") return PictureFormat::kPng;
  return std::nullopt;
}

namespace {

std::string Render(const Cairo& c, const Picture& picture, PictureFormat format, int width,
                   const std::string& path) {
  // Width 800 for a picture of 300 by 200 gives height 533. A very flat picture would round to 0,
  // so one row is kept.
  const int height =
      std::max(1, static_cast<int>(std::lround(width * picture.height / picture.width)));
  if (format == PictureFormat::kPng) {
    cairo_surface_t* surface = c.cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (c.cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      const std::string why = c.cairo_status_to_string(c.cairo_surface_status(surface));
      c.cairo_surface_destroy(surface);
      return why;
    }
    const std::string painted = PaintOnto(c, surface, picture, width, height);
    // Cairo may hold drawing back until the flush, so it must come before the pixels are read.
    c.cairo_surface_flush(surface);
    // Each pixel is a 32-bit word 0xXXRRGGBB in the machine's byte order.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    const unsigned char* data = c.cairo_image_surface_get_data(surface);
    const int stride = c.cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height && painted.empty(); ++y)
      for (int x = 0; x < width; ++x) {
        std::uint32_t word;
        // Rows lie stride bytes apart, which can be more than width * 4. The word 0x00336699
        // becomes the bytes 0x33, 0x66, 0x99.
        std::memcpy(&word, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
        std::uint8_t* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        out[0] = static_cast<std::uint8_t>(word >> 16);
        out[1] = static_cast<std::uint8_t>(word >> 8);
        out[2] = static_cast<std::uint8_t>(word);
      }
    c.cairo_surface_destroy(surface);
    if (!painted.empty()) return painted;
    if (!platform::WritePngRgb(path, width, height, rgb)) return "the PNG file cannot be written";
    return "";
  }
  std::string bytes;
  cairo_surface_t* surface =
      format == PictureFormat::kSvg
          ? c.cairo_svg_surface_create_for_stream(AppendBytes, &bytes, width, height)
          : c.cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, width, height);
  if (format == PictureFormat::kSvg)
    c.cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  std::string why = PaintOnto(c, surface, picture, width, height);
  // Finishing sends the rest of the document through AppendBytes, so bytes is complete only after
  // this, and an output error may first show here.
  c.cairo_surface_finish(surface);
  if (why.empty() && c.cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    why = c.cairo_status_to_string(c.cairo_surface_status(surface));
  c.cairo_surface_destroy(surface);
  if (!why.empty()) return why;
  // The file is opened only once drawing has succeeded, so a failed drawing leaves an existing
  // file as it was.
  return WriteBytes(path, bytes);
}

}  // namespace

std::string WritePicture(const Picture& picture, PictureFormat format, int width,
                         const std::string& path) {
  const Cairo& c = LoadCairo();
  if (!c.error.empty()) return c.error;
  const std::string why = Render(c, picture, format, width, path);
  // Every cairo object is gone: the font caches of cairo and fontconfig are given back, so that
  // a picture leaves no memory behind (the next one fills them again).
  c.cairo_debug_reset_static_data();
  // Follows cairo's own reset, since cairo's caches may refer to fontconfig data. The resets need
  // all cairo objects in the process to be gone, so calls of WritePicture must not overlap.
  if (c.fcFini != nullptr) c.fcFini();
  return why;
}

}  // namespace celestra::graphics
