#pragma once
// Writing a drawing as an SVG, PDF or PNG file through the cairo library. The library is
// loaded when the first picture is written, so that a process that draws nothing does not
// load it at all.
#include <optional>
#include <string>

#include "graphics/picture.hpp"

namespace celestra::graphics {

enum class PictureFormat { kSvg, kPdf, kPng };

// The format a file name asks for by its ending (.svg, .pdf or .png, in any letter case);
// nothing for another name.
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

// The widths a picture may be given, in pixels (SVG and PDF scale by their view box).
inline constexpr int kMinPictureWidth = 64;
inline constexpr int kMaxPictureWidth = 8192;
inline constexpr int kDefaultPictureWidth = 800;

// Writes `picture` to `path`, `width` pixels wide (its height in proportion). Returns an empty
// text when the file is written, else what went wrong.
std::string WritePicture(const Picture& picture, PictureFormat format, int width,
                         const std::string& path);

}  // namespace celestra::graphics
