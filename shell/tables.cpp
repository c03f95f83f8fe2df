/*
 * Fills the fixed name and weight tables in a function-local static, so the first call of Tables()
 * builds them and later calls return the same constant object.
 */
#include "shell/tables.hpp"

namespace celestra::shell {

const BuiltInTables& Tables() {
  static const BuiltInTables tables = [] {
    BuiltInTables t;
    const char* names[] = {"SUN", "MOO", "MER", "VEN", "MAR", "JUP", "SAT", "URA",
                           "NEP", "PLU", "ASC", "MID", "MNN", "MSN", "PF"};
    // The added blank pads PF to three characters, while SUN plus a blank is cut back to SUN.
    // Entry 0 stays empty.
    for (int i = 0; i < 15; ++i) t.PointNames[i + 1] = (std::string(names[i]) + " ").substr(0, 3);
    const char* ordinals[] = {"1st", "2nd", "3rd", "4th",  "5th",  "6th",
                              "7th", "8th", "9th", "10th", "11th", "12th"};
    for (int i = 0; i < 12; ++i) t.PointNames[16 + i] = ordinals[i];
    t.AspectTexts = {"CJN7000", "OPP7180", "TRI7120", "SQR7090", "SXT5060",
                     "SSQ2045", "SES2135", "INC2150", "QTL2072"};
    t.TransitTimeWeightsA = {3, 21, 5, 5, 4, 2, 1, 0.30f, 0.15f, 0.15f};
    t.TransitTimeWeightsB = {8, 34, 8, 9, 7, 2, 1, 1, 0.30f, 0.30f};
    return t;
  }();
  return tables;
}

}  // namespace celestra::shell
