// The named settings of the set-up editor: every value it can write is read back by the
// program with the meaning the editor showed, and nothing else in the file changes.
#include "shell/parameter_settings.hpp"

#include <gtest/gtest.h>

#include <map>

namespace celestra::shell {
namespace {

CustomParameters FromText(const char* text) {
  return ParseCustomParameters(text);
}

// Starting files: all defaults, the help text's example, and raw values the editor cannot
// name but must keep (P1 = 7, P5 = -1, P9 = 199, P11 = 65537).
const char* const kStartingFiles[] = {
    "",
    "2,0,0,0,11111,2,6,12,115,101,0\r\n",
    "7,9,-3,75,-1,5,0,99,199,3,65537\r\n",
};

// Takes the values to try from the text of AllowedValues, so a value added there is tested without
// a change here. Anything from " (" on is a note and is cut off; the rest is split at the commas,
// so "on, off" gives two values. The adjustment uses samples instead, with both signs, zero
// degrees and the largest size, 359.59.
std::vector<std::string> ValuesOf(const std::string& name) {
  if (name == "adjustment") return {"0.00", "1.05", "-1.56", "-0.30", "-12.00", "359.59", "24.07"};
  std::vector<std::string> values;
  std::string allowed = AllowedValues(name);
  std::size_t end = allowed.find(" (");
  if (end != std::string::npos) allowed.resize(end);
  std::size_t start = 0;
  while (start < allowed.size()) {
    std::size_t comma = allowed.find(", ", start);
    // After the last comma, comma is npos; the length is then larger than what is left, and substr
    // stops at the end of the text.
    values.push_back(allowed.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 2;
  }
  return values;
}

// Lets a test look up a setting without knowing its position. Asking the map for a name it does
// not have adds an empty view, so a comparison with a real value fails.
std::map<std::string, SettingView> ByName(const CustomParameters& params) {
  std::map<std::string, SettingView> views;
  for (auto& view : DescribeSettings(params)) views[view.name] = view;
  return views;
}

// Settings and parameters do not match one to one: P5 holds several switches as digits, and the
// adjustment spans P3 and P4. A change to one setting could therefore disturb its neighbours, so
// each value is tried on each starting file and the other settings are compared too.
TEST(ParameterSettings, EveryValueSurvivesTheFileAndLeavesTheOthersAlone) {
  ASSERT_EQ(SettingNames().size(), 13u);
  for (const char* start : kStartingFiles) {
    CustomParameters before = FromText(start);
    auto shownBefore = ByName(before);
    for (const auto& name : SettingNames()) {
      for (const auto& value : ValuesOf(name)) {
        SCOPED_TRACE(std::string(start) + " " + name + "=" + value);
        // A fresh copy for each value, so that changes do not pile up.
        CustomParameters params = before;
        std::string error;
        ASSERT_TRUE(SetSetting(params, name, value, error)) << error;
        // Goes through the file text and the parser, so the writer is tested along with
        // SetSetting.
        CustomParameters reread = ParseCustomParameters(CustomFileText(params));
        EXPECT_EQ(reread.p, params.p);
        auto shown = ByName(reread);
        // The value must come back spelled as it was set, such as "24.07" with its two-digit
        // minutes.
        EXPECT_EQ(shown[name].value, value);
        for (const auto& [other, view] : shownBefore) {
          if (other == name) continue;
          EXPECT_EQ(shown[other].value, view.value) << other;
          EXPECT_EQ(shown[other].meaning, view.meaning) << other;
        }
      }
    }
  }
}

TEST(ParameterSettings, ParametersOutsideTheChangedSettingKeepTheirStoredNumbers) {
  // P5 is -1 in this file, and it is the one parameter the nodes switch may rewrite.
  CustomParameters params = FromText(kStartingFiles[2]);
  CustomParameters before = params;
  std::string error;
  ASSERT_TRUE(SetSetting(params, "nodes", "on", error));
  for (int i = 1; i <= 11; ++i)
    if (i != 5) {
      EXPECT_EQ(params[i], before[i]) << "P" << i;
    }
  // P9 is 199, and 199 - 100 = 99.
  EXPECT_EQ(ByName(params)["foreground"].value, "99");  // a colour number the PC has not
}

// A stored number without a name of its own is described by what the program makes of it: P1 = 7
// shows placidus. The two equal-house styles, 3 and 4, are told apart here, although Settings
// gives both the name EQUAL.
TEST(ParameterSettings, MeaningsAreTheProgramsOwnWords) {
  struct Case {
    const char* file;
    const char* name;
    const char* value;
    const char* meaning;
  } cases[] = {
      {"", "house", "placidus", "PLACIDUS"},
      {"4", "house", "equal-east", "EQUAL HOUSE, EASTERN STYLE"},
      {"3", "house", "equal-west", "EQUAL HOUSE, WESTERN STYLE"},
      {"7", "house", "placidus", "PLACIDUS"},
      {"0,2,1,5", "adjustment", "1.05", "1 DEG 5 MIN"},
      {"0,0,1,-56", "adjustment", "-1.56", "MINUS 1 DEG 56 MIN"},
      {"0,0,0,0,11010", "midheaven", "off", "NO"},
      {"0,0,0,0,11010", "nodes", "on", "YES"},
      // The transits list counts the first planet from the Moon, unlike the set-up screen.
      {"0,0,0,0,0,0,1", "transits-planet", "moon", "MOON"},
      {"0,0,0,0,0,0,4", "transits-planet", "sun", "SUN"},
      {"0,0,0,0,0,0,11", "transits-planet", "mars", "MARS"},
      {"0,0,0,0,0,0,0,13", "transits-months", "6", "6 MONTHS"},
      {"0,0,0,0,0,0,0,1", "transits-months", "1", "1 MONTH"},
      {"0,0,0,0,0,0,0,0,1", "foreground", "black", "0 BLACK"},
      {"0,0,0,0,0,0,0,0,107", "foreground", "light-grey", "7 LIGHT GREY"},
      {"0,0,0,0,0,0,0,0,0,101", "background", "blue", "1 BLUE"},
      {"0,0,0,0,0,0,0,0,0,0,65537", "paging", "continuous", "NO PAUSE"},
  };
  for (const auto& c : cases) {
    auto view = ByName(FromText(c.file))[c.name];
    EXPECT_EQ(view.value, c.value) << c.file << " " << c.name;
    EXPECT_EQ(view.meaning, c.meaning) << c.file << " " << c.name;
  }
}

// Tries 2 signs x 360 degrees x 60 minutes = 43200 texts, each written to a file text and parsed
// again.
TEST(ParameterSettings, EveryAdjustmentReadsBackToTheMinute) {
  for (int sign : {1, -1})
    for (int degrees = 0; degrees <= 359; ++degrees)
      for (int minutes = 0; minutes < 60; ++minutes) {
        // The longest text, "-359.59", needs eight bytes with its final zero.
        char text[16];
        std::snprintf(text, sizeof text, "%s%d.%02d", sign < 0 ? "-" : "", degrees, minutes);
        CustomParameters params;
        std::string error;
        ASSERT_TRUE(SetSetting(params, "adjustment", text, error)) << text;
        std::string shown =
            ByName(ParseCustomParameters(CustomFileText(params)))["adjustment"].value;
        // Zero has no sign, so -0.00 comes back as 0.00. -0.01 must keep its minus although its
        // degrees are 0, so the sign cannot rest on the degrees alone.
        std::string expected = std::string(text) == "-0.00" ? "0.00" : text;
        ASSERT_EQ(shown, expected) << text;
      }
}

TEST(ParameterSettings, StepsWrapRoundAndAdjustByTheMinute) {
  CustomParameters params;
  // Default parameters mean placidus, the first house system in the list, so a step back wraps to
  // the last one, campanus.
  StepSetting(params, "house", -1);
  EXPECT_EQ(ByName(params)["house"].value, "campanus");
  StepSetting(params, "house", 1);
  EXPECT_EQ(ByName(params)["house"].value, "placidus");
  // Steps of the adjustment are minutes and carry at 60: 0.00 goes down to -0.01, and 1.59 goes up
  // to 2.00, not 1.60.
  StepSetting(params, "adjustment", -1);
  EXPECT_EQ(ByName(params)["adjustment"].value, "-0.01");
  params = FromText("0,0,1,59");
  StepSetting(params, "adjustment", 1);
  EXPECT_EQ(ByName(params)["adjustment"].value, "2.00");
}

TEST(ParameterSettings, BadNamesAndValuesSayWhatIsAllowed) {
  struct Case {
    const char* name;
    const char* value;
    const char* says;
  } cases[] = {
      {"houses", "koch", "the settings are house, zodiac, adjustment"},
      {"house", "regiomontanus", "expected placidus, koch, equal-west, equal-east, campanus"},
      {"adjustment", "1.60", "minutes 0 to 59"},
      {"adjustment", "360", "degrees 0 to 359"},
      {"adjustment", "1.", "signed DD.MM"},
      {"adjustment", "--1", "signed DD.MM"},
      {"foreground", "16", "(or 0 to 15)"},
      {"nodes", "", "expected on, off"},
  };
  for (const auto& c : cases) {
    CustomParameters params;
    std::string error;
    EXPECT_FALSE(SetSetting(params, c.name, c.value, error)) << c.name << "=" << c.value;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // A refused change must leave the parameters as they were, with no part of it stored.
    EXPECT_EQ(params.p, CustomParameters{}.p);
  }
  std::string error;
  CustomParameters params;
  // A colour may be given by its number, capitals are accepted, and "off" is another word for
  // continuous paging.
  EXPECT_TRUE(SetSetting(params, "foreground", "15", error));
  EXPECT_TRUE(SetSetting(params, "paging", "OFF", error));
  EXPECT_EQ(ByName(params)["paging"].value, "continuous");
}

// An empty file is damaged, and so is one with an empty, unreadable or oversized item among the
// first eleven. One that merely stops early is read. This is stricter than ParseCustomParameters,
// which counts an empty item or junk as 0 without complaint.
TEST(ParameterSettings, DamagedFilesAreToldApart) {
  struct Case {
    const char* text;
    CustomFileState state;
  } cases[] = {
      {"2,0,0,0,11111,2,6,12,115,101,0\r\n", CustomFileState::kRead},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n", CustomFileState::kRead},
      {"1,2,3,4,5,6,7,8,9,10,11,12,junk", CustomFileState::kRead},  // only eleven are read
      {"1,2,3,4,5,6,7,8,9,10,11\x1a"
       "garbage",
       CustomFileState::kRead},
      {"2,0,0", CustomFileState::kRead},  // the values a short file leaves out are 0
      {"2\r\n2\r\n", CustomFileState::kRead},
      {"", CustomFileState::kDamaged},
      {"2,,0", CustomFileState::kDamaged},
      {"2,x,0,0,11111,2,6,12,115,101,0", CustomFileState::kDamaged},
      {"2,0,0,0,11111,2,6,12,115,101,99999999999", CustomFileState::kDamaged},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckCustomFileText(c.text), c.state) << c.text;
}

}  // namespace
}  // namespace celestra::shell
