/*
 * Scales a graphics page to the space a terminal offers and encodes it as sixel text.
 * TerminalPicture asks FitPageFrame for the largest centred 4:3 frame, has PagePicture sample the
 * page at that size, and places the result in a larger picture with margins. EncodeSixel then
 * turns such an indexed picture into an escape sequence, band by band and colour by colour. The
 * last two functions help to decide whether sixel output is used, from a terminal's reply and from
 * a setting.
 */
#include "platform/sixel.hpp"

#include <algorithm>

namespace celestra::platform {
namespace {

constexpr int kBandHeight = 6;

// Colour component 0-255 as the percentage a sixel colour definition takes.
int Percent(std::uint8_t component) {
  // Adding 127 rounds to nearest: 170 becomes 17127 / 255 = 67, and 255 becomes exactly 100.
  return (component * 100 + 127) / 255;
}

// Appends a run of one sixel character: written out up to three times, counted beyond.
void AppendRun(std::string& out, char sixel, int count) {
  // From four on the counted form is shorter: "!4~" takes three characters instead of four.
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

IndexedPicture PagePicture(const Canvas& canvas, int width, int height) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  // Palette positions equal the page's colour numbers, so pixels can be stored below without
  // translation.
  for (int color = 0; color < canvas.ColorCount(); ++color)
    picture.palette.push_back(canvas.ColorRgb(color));
  picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const int pageWidth = canvas.Width();
  const int pageHeight = canvas.Height();
  // The page columns and rows under picture pixel i: from floor(i * page / size) up to, but not
  // including, ceil((i + 1) * page / size); always at least one.
  auto first = [](int i, int page, int size) { return i * page / size; };
  auto last = [](int i, int page, int size) {
    return std::max(i * page / size + 1, ((i + 1) * page + size - 1) / size);
  };
  for (int y = 0; y < height; ++y) {
    const int y0 = first(y, pageHeight, height);
    const int y1 = last(y, pageHeight, height);
    for (int x = 0; x < width; ++x) {
      const int x0 = first(x, pageWidth, width);
      const int x1 = last(x, pageWidth, width);
      // The highest colour number under the pixel wins, so a thin line on a background of colour 0
      // survives when the page is shrunk. From 640 columns to 320, picture column 0 covers page
      // columns 0 and 1.
      int color = 0;
      for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) color = std::max(color, canvas.Pixel(px, py));
      picture.pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(color);
    }
  }
  return picture;
}

PageFrame FitPageFrame(int areaWidth, int areaHeight) {
  PageFrame frame;
  // One side fills the area and the other follows from 4:3. An area of 800x400 gives a frame of
  // 533x400 with 133 columns free at the left.
  frame.width = std::min(areaWidth, areaHeight * 4 / 3);
  frame.height = std::min(areaHeight, areaWidth * 3 / 4);
  frame.left = (areaWidth - frame.width) / 2;
  frame.top = (areaHeight - frame.height) / 2;
  return frame;
}

IndexedPicture TerminalPicture(const Canvas& canvas, int offsetX, int offsetY, int areaWidth,
                               int areaHeight) {
  const PageFrame frame = FitPageFrame(areaWidth, areaHeight);
  const IndexedPicture page = PagePicture(canvas, frame.width, frame.height);
  IndexedPicture picture;
  picture.width = offsetX + areaWidth;
  picture.height = offsetY + areaHeight;
  picture.palette = page.palette;
  // The strips above and left of the area keep this value; the loop below overwrites only the area
  // itself.
  picture.pixels.assign(
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height),
      kTransparent);
  for (int y = 0; y < areaHeight; ++y) {
    std::uint8_t* row =
        &picture.pixels[static_cast<std::size_t>((offsetY + y) * picture.width + offsetX)];
    // Colour 0 fills the whole row first, so the borders around the frame are painted and not left
    // transparent.
    std::fill(row, row + areaWidth, 0);
    const int py = y - frame.top;
    if (py < 0 || py >= frame.height) continue;
    std::copy_n(&page.pixels[static_cast<std::size_t>(py * frame.width)], frame.width,
                row + frame.left);
  }
  return picture;
}

std::string EncodeSixel(const IndexedPicture& picture) {
  // P1 = 9: square pixels; P2 = 1: pixels without a sixel bit keep what is under them (every
  // pixel gets its own colour below, so nothing shows through).
  std::string out = "\x1bP9;1;0q";
  out += "\"1;1;" + std::to_string(picture.width) + ";" + std::to_string(picture.height);
  for (std::size_t n = 0; n < picture.palette.size(); ++n) {
    const Rgb& c = picture.palette[n];
    out += "#" + std::to_string(n) + ";2;" + std::to_string(Percent(c.r)) + ";" +
           std::to_string(Percent(c.g)) + ";" + std::to_string(Percent(c.b));
  }
  // At least one pass runs, so a picture without a palette still gets its pixels of value 0 sent.
  const std::size_t colours = std::max<std::size_t>(picture.palette.size(), 1);
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(picture.width));
  for (int top = 0; top < picture.height; top += kBandHeight) {
    if (top > 0) out += '-';
    const int rows = std::min(kBandHeight, picture.height - top);
    bool firstColour = true;
    // Each colour is a separate pass over the same six rows, and '$' returns to the left edge
    // between passes. A pixel whose value matches no pass gets no bit in any of them.
    for (std::size_t colour = 0; colour < colours; ++colour) {
      std::fill(bits.begin(), bits.end(), 0);
      bool used = false;
      for (int row = 0; row < rows; ++row)
        for (int x = 0; x < picture.width; ++x)
          if (static_cast<std::size_t>(picture.At(x, top + row)) == colour) {
            // Bit 0 is the top row of the band. A column set in its two top rows has the value 3,
            // sent as '?' + 3 = 'B'; all six rows give 63, sent as '~'.
            bits[static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(1 << row);
            used = true;
          }
      if (!used) continue;
      if (!firstColour) out += '$';
      firstColour = false;
      out += "#" + std::to_string(colour);
      // Columns after the last one painted in this colour need no characters.
      int end = picture.width;
      while (end > 0 && bits[static_cast<std::size_t>(end - 1)] == 0) --end;
      for (int x = 0; x < end;) {
        const std::uint8_t value = bits[static_cast<std::size_t>(x)];
        int run = 1;
        while (x + run < end && bits[static_cast<std::size_t>(x + run)] == value) ++run;
        AppendRun(out, static_cast<char>('?' + value), run);
        x += run;
      }
    }
  }
  out += "\x1b\\";
  return out;
}

bool DeviceAttributesHaveSixel(const std::string& reply) {
  const std::size_t start = reply.find("\x1b[?");
  if (start == std::string::npos) return false;
  const std::size_t end = reply.find('c', start);
  if (end == std::string::npos) return false;
  int value = -1;  // -1 while no digit of the current attribute has been read
  // The loop includes the closing 'c', because that ends the last attribute just as ';' ends the
  // others. In "\x1b[?62;4c" the 62 is passed over and the 4 is found at the 'c'.
  for (std::size_t i = start + 3; i <= end; ++i) {
    const char c = reply[i];
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      // Stopping here also keeps a long run of digits from overflowing value.
      if (value > 9999) return false;
    } else if (c == ';' || c == 'c') {
      // The whole number is compared, so 64 or 14 does not count as attribute 4.
      if (value == 4) return true;
      value = -1;
    } else {
      return false;
    }
  }
  return false;
}

SixelChoice SixelChoiceFromEnvironment(const char* value) {
  if (value == nullptr || *value == '\0') return SixelChoice::kAsk;
  const std::string text = value;
  // An unset or empty value has already returned kAsk; other text than these three words, such as
  // "1", selects kOn.
  if (text == "0" || text == "no" || text == "off") return SixelChoice::kOff;
  return SixelChoice::kOn;
}

}  // namespace celestra::platform
