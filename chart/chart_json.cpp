#include "chart/chart_json.hpp"

#include <charconv>
#include <cmath>

#include "platform/cp437.hpp"
#include "shell/tables.hpp"

namespace celestra::chart {
namespace {

template <typename T>
std::string Number(T value) {
  if (!std::isfinite(value)) return "null";
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

std::string Quoted(const std::string& cp437) {
  return JsonString(platform::Cp437ToUtf8(cp437));
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string ChartJson(const ChartData& chart, const shell::Settings& settings) {
  const auto& names = shell::Tables().PointNames;
  std::string out = "{\n";
  out += "  \"julianDay\": " + Number(chart.JulianDay) + ",\n";
  out += "  \"centuries\": " + Number(chart.Centuries) + ",\n";
  out += "  \"obliquity\": " + Number(chart.Obliquity) + ",\n";
  out += "  \"ramc\": " + Number(chart.Ramc) + ",\n";
  out += "  \"siderealOffset\": " + Number(chart.SiderealOffset) + ",\n";
  out += "  \"deltaDegMin\": " + Number(chart.DeltaDegMin) + ",\n";
  out += "  \"houseSystem\": " + Quoted(settings.houseSystemName) + ",\n";
  out += "  \"zodiac\": " + Quoted(settings.zodiacName) + ",\n";
  out += "  \"points\": [\n";
  for (int i = 1; i <= kPointCount; ++i) {
    std::string name = names[static_cast<std::size_t>(i)];
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const float motion = i <= 12 ? chart.MotionIndicator[i] : 0.0f;
    out += "    {\"index\": " + std::to_string(i) + ", \"name\": " + Quoted(name) +
           ", \"longitude\": " + Number(chart.Position[i]) + ", \"motion\": " + Number(motion) +
           ", \"retro\": " + (chart.RetroMark[i] == " R" ? "true" : "false") +
           ", \"text\": " + Quoted(chart.PositionText[i]) + "}" + (i < kPointCount ? "," : "") +
           "\n";
  }
  out += "  ],\n  \"cusps\": [\n";
  for (int k = 1; k <= 12; ++k) {
    out += "    {\"house\": " + std::to_string(k) + ", \"longitude\": " + Number(chart.Cusp[k]) +
           ", \"text\": " + Quoted(chart.CuspText[k]) + "}" + (k < 12 ? "," : "") + "\n";
  }
  out += "  ],\n  \"ascText\": " + Quoted(chart.AscText) + "\n}\n";
  return out;
}

}  // namespace celestra::chart
