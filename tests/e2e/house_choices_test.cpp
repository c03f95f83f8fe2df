// --houses, --polar-fallback and --ayanamsa on chart (and --houses on db show), through the real
// program.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

using nlohmann::json;

std::vector<std::string> Chart(const std::string& latitude, std::vector<std::string> extra) {
  std::vector<std::string> args = {"chart",  "--date", "7.4.1976", "--time", "6.00",
                                   "--ampm", "AM",     "--zone",   "5",      "--long",
                                   "20.00",  "--lat",  latitude,   "--name", "JOHN DOE"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

json Parsed(const RunResult& run) {
  EXPECT_EQ(run.status, 0) << run.err;
  return json::parse(run.out);
}

std::vector<double> Cusps(const json& chart) {
  std::vector<double> cusps;
  for (const auto& cusp : chart["cusps"]) cusps.push_back(cusp["longitude"].get<double>());
  return cusps;
}

bool SchemaAccepts(const ScratchDir& dir, const std::string& schema, const std::string& text) {
  dir.Write("out.json", text);
  return Capture(std::string("python3 ") + CELESTRA_SOURCE_DIR + "/tools/validate_json.py " +
                 CELESTRA_SOURCE_DIR + "/docs/schema " + schema + " " + dir.path() +
                 "/out.json 2>&1; echo $?") == "0\n";
}

// Every name gives a chart whose JSON names the system in upper case and whose table's title
// names it too; the five give the custom parameters' own cusps.
TEST(HouseChoices, EveryNameMakesAChartThatNamesItsSystem) {
  ScratchDir dir;
  const struct {
    std::string name, title;
    int custom;  // the custom house-system number, 0 for the added systems
  } systems[] = {
      {"placidus", "PLACIDUS", 1},       {"koch", "KOCH", 2},
      {"equal-west", "EQUAL WEST", 3},   {"equal-east", "EQUAL EAST", 4},
      {"campanus", "CAMPANUS", 5},       {"porphyry", "PORPHYRY", 0},
      {"whole-sign", "WHOLE SIGN", 0},   {"regiomontanus", "REGIOMONTANUS", 0},
      {"alcabitius", "ALCABITIUS", 0},   {"morinus", "MORINUS", 0},
      {"topocentric", "TOPOCENTRIC", 0}, {"meridian", "MERIDIAN", 0},
      {"vehlow", "VEHLOW", 0},           {"horizontal", "HORIZONTAL", 0},
      {"krusinski", "KRUSINSKI", 0},     {"carter", "CARTER", 0},
      {"sripati", "SRIPATI", 0},         {"apc", "APC", 0},
  };
  std::vector<std::vector<double>> seen;
  for (const auto& s : systems) {
    const RunResult run = RunProgram(dir, Chart("40.45", {"--houses", s.name, "--json"}));
    const json chart = Parsed(run);
    EXPECT_EQ(chart["houseSystem"], s.title);
    EXPECT_FALSE(chart.contains("polarFallback"));
    const std::vector<double> cusps = Cusps(chart);
    // Whole signs and the eastern equal houses differ only where the Ascendant rounds up to
    // the next sign.
    if (s.name != "whole-sign") {
      EXPECT_EQ(std::count(seen.begin(), seen.end(), cusps), 0) << s.name << ": cusps of another";
    }
    seen.push_back(cusps);
    if (s.custom != 0) {
      const json custom =
          Parsed(RunProgram(dir, Chart("40.45", {"--custom", std::to_string(s.custom), "--json"})));
      EXPECT_EQ(Cusps(custom), cusps) << s.name;
      EXPECT_EQ(custom["points"], chart["points"]) << s.name;
    }
    const RunResult table = RunProgram(dir, Chart("40.45", {"--houses", s.name}));
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("\n" + s.title + " HOUSE CUSPS\n"), std::string::npos) << table.out;
    // House 1 of the table shows the Ascendant for the five, as it always has, and cusp 1 for
    // the others (for whole signs and Vehlow it is not the Ascendant).
    const std::string first = s.custom != 0 ? chart["ascText"] : chart["cusps"][0]["text"];
    EXPECT_NE(table.out.find("\n1  " + first + "    4  "), std::string::npos) << s.name << "\n"
                                                                              << table.out;
  }
  EXPECT_TRUE(
      SchemaAccepts(dir, "chart.json",
                    RunProgram(dir, Chart("40.45", {"--houses", "whole-sign", "--json"})).out));
}

// Beyond the polar circle Placidus and Koch fail (exit 3) unless --polar-fallback porphyry asks
// for Porphyry's cusps, which standard error and the JSON then name.
TEST(HouseChoices, PolarFallbackGivesPorphyryCuspsAndSaysSo) {
  ScratchDir dir;
  const RunResult failing = RunProgram(dir, Chart("70.00", {}));
  EXPECT_EQ(failing.status, 3);
  EXPECT_NE(failing.err.find("LATITUDE GREATER THAN 66"), std::string::npos) << failing.err;

  const json porphyry = Parsed(RunProgram(dir, Chart("70.00", {"--houses", "porphyry", "--json"})));
  for (const auto& extra : std::vector<std::vector<std::string>>{
           {}, {"--houses", "placidus"}, {"--custom", "2"}, {"--houses", "koch"}}) {
    std::vector<std::string> args = extra;
    args.insert(args.end(), {"--polar-fallback", "porphyry", "--json"});
    const RunResult run = RunProgram(dir, Chart("70.00", args));
    const json chart = Parsed(run);
    const bool koch = extra.size() == 2 && (extra[1] == "2" || extra[1] == "koch");
    EXPECT_EQ(chart["houseSystem"], "PORPHYRY");
    EXPECT_EQ(chart["polarFallback"]["from"], koch ? "KOCH" : "PLACIDUS");
    EXPECT_EQ(Cusps(chart), Cusps(porphyry));
    EXPECT_NE(run.err.find(koch ? "KOCH cusps do not exist at latitude +70.00"
                                : "PLACIDUS cusps do not exist at latitude +70.00"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("PORPHYRY cusps instead"), std::string::npos) << run.err;
    EXPECT_TRUE(SchemaAccepts(dir, "chart.json", run.out));
  }
  // The table names Porphyry; where the cusps exist the option changes nothing.
  const RunResult table = RunProgram(dir, Chart("70.00", {"--polar-fallback", "porphyry"}));
  EXPECT_NE(table.out.find("\nPORPHYRY HOUSE CUSPS\n"), std::string::npos) << table.out;
  const RunResult plain = RunProgram(dir, Chart("40.45", {}));
  const RunResult fallback = RunProgram(dir, Chart("40.45", {"--polar-fallback", "porphyry"}));
  EXPECT_EQ(fallback.out, plain.out);
  EXPECT_EQ(fallback.err, "");
}

// --ayanamsa makes the chart sidereal by the named ayanamsa at the birth instant, in place of
// CUSTOM.ZOD's zodiac and adjustment: every longitude is the tropical one less the ayanamsa.
TEST(HouseChoices, AyanamsaMakesTheChartSidereal) {
  ScratchDir dir;
  // The independent library's mean ayanamsas at this chart's birth instant (JD 2442963.958333).
  const struct {
    std::string name, title;
    double degrees;
  } ayanamsas[] = {
      {"fagan-bradley", "FAGAN BRADLEY", 24.412138},
      {"lahiri", "LAHIRI", 23.528930},
      {"deluce", "DELUCE", 27.487593},
      {"raman", "RAMAN", 22.082629},
      {"krishnamurti", "KRISHNAMURTI", 23.432078},
      {"djwhal-khul", "DJWHAL KHUL", 28.031516},
      {"yukteshwar", "YUKTESHWAR", 22.150641},
      {"jn-bhasin", "JN BHASIN", 22.433975},
      {"sassanian", "SASSANIAN", 19.664798},
      {"galactic-center", "GALACTIC CENTER", 26.528959},
  };
  const json tropical = Parsed(RunProgram(dir, Chart("40.45", {"--json"})));
  for (const auto& a : ayanamsas) {
    // A sidereal CUSTOM.ZOD with an adjustment of its own is replaced, not added to.
    const RunResult run =
        RunProgram(dir, Chart("40.45", {"--ayanamsa", a.name, "--custom", "1,2,1,30", "--json"}));
    const json chart = Parsed(run);
    ASSERT_TRUE(chart.contains("ayanamsa")) << a.name;
    EXPECT_EQ(chart["ayanamsa"]["name"], a.name);
    const double degrees = chart["ayanamsa"]["degrees"].get<double>();
    EXPECT_NEAR(degrees, a.degrees, 0.0005) << a.name;
    EXPECT_EQ(chart["siderealOffset"].get<double>(), -degrees);
    EXPECT_EQ(chart["deltaDegMin"].get<double>(), 0.0);
    EXPECT_EQ(chart["zodiac"], "SIDEREAL");
    for (int i = 0; i < 12; ++i) {
      const double shift = tropical["points"][i]["longitude"].get<double>() -
                           chart["points"][i]["longitude"].get<double>();
      EXPECT_NEAR(std::remainder(shift - degrees, 360.0), 0.0, 1e-4) << a.name << " point " << i;
    }
    EXPECT_TRUE(SchemaAccepts(dir, "chart.json", run.out));
    const RunResult table = RunProgram(dir, Chart("40.45", {"--ayanamsa", a.name}));
    EXPECT_NE(table.out.find("SIDEREAL ZODIAC, AYANAMSA " + a.title + "\n"), std::string::npos)
        << table.out;
    EXPECT_EQ(table.out.find("DELTA="), std::string::npos);
  }
}

// db show --houses: the saved chart's points as saved, the cusps of the chosen system for its
// birth data (those chart gives for the same data), the polar fallback as on chart.
TEST(HouseChoices, DbShowRecomputesTheCuspsOfTheSavedChart) {
  ScratchDir dir;
  ASSERT_EQ(RunProgram(dir, Chart("40.45", {"--save"})).status, 0);
  ASSERT_EQ(RunProgram(dir, Chart("70.00", {"--custom", "5", "--save"})).status, 0);
  const json saved = Parsed(RunProgram(dir, {"db", "show", "1", "--json"}));
  for (const std::string system : {"regiomontanus", "whole-sign", "koch"}) {
    const RunResult run = RunProgram(dir, {"db", "show", "1", "--houses", system, "--json"});
    const json shown = Parsed(run);
    const json made = Parsed(RunProgram(dir, Chart("40.45", {"--houses", system, "--json"})));
    EXPECT_EQ(Cusps(shown), Cusps(made)) << system;
    EXPECT_EQ(shown["houseSystem"], made["houseSystem"]);
    for (int i = 0; i < 15; ++i) {
      EXPECT_EQ(shown["points"][i]["longitude"], saved["points"][i]["longitude"]) << system;
    }
    EXPECT_TRUE(SchemaAccepts(dir, "db-show.json", run.out));
    const RunResult table = RunProgram(dir, {"db", "show", "1", "--houses", system});
    EXPECT_NE(table.out.find(made["houseSystem"].get<std::string>() + " HOUSE CUSPS"),
              std::string::npos)
        << table.out;
  }
  EXPECT_EQ(RunProgram(dir, {"db", "show", "2", "--houses", "koch"}).status, 3);
  const RunResult fallback = RunProgram(
      dir, {"db", "show", "2", "--houses", "koch", "--polar-fallback", "porphyry", "--json"});
  const json porphyry = Parsed(RunProgram(dir, Chart("70.00", {"--houses", "porphyry", "--json"})));
  EXPECT_EQ(Cusps(Parsed(fallback)), Cusps(porphyry));
  EXPECT_NE(fallback.err.find("celestra db show: KOCH cusps do not exist"), std::string::npos)
      << fallback.err;
  // A sidereal record: its own system chosen again gives its own cusps, in its zodiac.
  ASSERT_EQ(RunProgram(dir, Chart("40.45", {"--custom", "1,2,1,30", "--save"})).status, 0);
  EXPECT_EQ(Cusps(Parsed(RunProgram(dir, {"db", "show", "3", "--houses", "placidus", "--json"}))),
            Cusps(Parsed(RunProgram(dir, {"db", "show", "3", "--json"}))));
  // Without the options db show prints the record's own cusps, Campanus for record 2.
  EXPECT_EQ(Parsed(RunProgram(dir, {"db", "show", "2", "--json"}))["houseSystem"], "CAMPANUS");
  const RunResult bad = RunProgram(dir, {"db", "show", "1", "--houses", "equal"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("bad value for --houses: 'equal'"), std::string::npos) << bad.err;
}

TEST(HouseChoices, BadValuesAreRefusedNamingTheOption) {
  ScratchDir dir;
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {Chart("40.45", {"--houses", "equal"}), "bad value for --houses: 'equal'"},
      {Chart("40.45", {"--houses", "PORPHYRY"}), "bad value for --houses: 'PORPHYRY'"},
      {Chart("40.45", {"--polar-fallback", "equal"}), "bad value for --polar-fallback: 'equal'"},
      {Chart("40.45", {"--houses"}), "missing value for --houses"},
      {Chart("40.45", {"--ayanamsa", "tropical"}), "bad value for --ayanamsa: 'tropical'"},
      {Chart("40.45", {"--ayanamsa", "lahiri", "--save"}), "--ayanamsa does not go with --save"},
      {Chart("40.45", {"--houses", "porphyry", "--save"}), "--houses does not go with --save"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunProgram(dir, c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace celestra::testing
