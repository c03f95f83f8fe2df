#pragma once
// The custom parameters P1..P11 as named settings: what each means to the program, how it is
// changed, and the file text that holds them. Every meaning shown here is derived by the
// program's own reader (ApplyCustomParameters), so what is shown is what the program uses.
#include <string>
#include <string_view>
#include <vector>

#include "shell/custom_parameters.hpp"

namespace celestra::shell {

struct SettingView {
  std::string name;        // the name scripts use: house, zodiac, adjustment ...
  std::string label;       // the words on the editor's row
  std::string value;       // the setting's value as scripts write it (koch, on, -1.56 ...)
  std::string meaning;     // what the program makes of it, in the program's own words
  std::string parameters;  // the stored numbers behind it, e.g. "P1 = 2"
  int colour = -1;         // for the colour settings: the colour number, else -1
};

// The settings in the editor's order.
std::vector<SettingView> DescribeSettings(const CustomParameters& params);
// The names of the settings, in the same order.
const std::vector<std::string>& SettingNames();
// The values a setting takes, for messages ("placidus, koch, ...").
std::string AllowedValues(std::string_view name);

// Changes one setting; false (with a message naming the setting and what it takes) for an
// unknown name or a bad value. Parameters the setting does not use keep their stored values.
bool SetSetting(CustomParameters& params, std::string_view name, std::string_view value,
                std::string& error);
// Moves a setting one step to its next (+1) or previous (-1) value, wrapping round.
void StepSetting(CustomParameters& params, std::string_view name, int direction);

// The file text the program reads back to the same parameters: eleven values, CR LF.
std::string CustomFileText(const CustomParameters& params);

// What the reader makes of a CUSTOM.ZOD text: read as it stands (a short file included, its
// missing values 0), or damaged (items that are not whole numbers, no values at all) so that
// the reader fills in zeros.
enum class CustomFileState { kRead, kMissing, kDamaged };
CustomFileState CheckCustomFileText(std::string_view text);

}  // namespace celestra::shell
