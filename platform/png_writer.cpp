#include "platform/png_writer.hpp"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>

#include "platform/checked_files.hpp"

namespace celestra::platform {
namespace {

// libpng reports errors by longjmp; this function holds no objects with destructors, so the
// jump back into it skips nothing that needs cleaning up beyond what it does itself.
bool WriteRows(std::FILE* file, int width, int height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // An error in the libpng calls below jumps back here with a nonzero value, and both structs are
  // freed before returning.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePngRgb(const std::string& path, int width, int height,
                 const std::vector<std::uint8_t>& rgb) {
  if (width <= 0 || height <= 0 ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
    return false;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[static_cast<std::size_t>(y)] =
        const_cast<png_bytep>(rgb.data() + static_cast<std::size_t>(y) * width * 3);
  }
  // Only a regular file (or /dev/null) takes the picture: opening a FIFO or a device never
  // waits for a reader.
  const CheckedFile out = OpenChecked(path, O_WRONLY | O_CREAT | O_TRUNC, Devices::kTerminalOrNull);
  if (out.fd < 0) return false;
  std::FILE* file = ::fdopen(out.fd, "wb");
  if (file == nullptr) {
    ::close(out.fd);
    return false;
  }
  const bool written = WriteRows(file, width, height, rows.data());
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace celestra::platform
