// `celestra chart --batch`: many charts in one process, each the chart a single run makes of
// the same birth data, in the order of the rows, with the rows that make none reported.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

// Checks the batch form of the chart command mainly by comparison: the same births go through one
// batch run and through separate single runs, and the results must agree. Each test row therefore
// holds its birth twice, as a CSV line for the batch file and as options for the single run. Text
// reports are compared as one concatenated string, JSON output line by line as parsed objects. The
// remaining tests mix good and bad rows and check what is still written, what is reported and
// which status is returned.
const std::string kHeader =
    "firstName,lastName,sex,birthDate,birthTime,amPm,timeZone,longitude,latitude,remarks\n";

// Both members must describe the same birth, or the comparisons fail for a reason that lies in the
// test. Sex and remarks stand only in the CSV line, since the single run is given no option for
// them.
struct Row {
  std::string csv;                // the row's line after the header
  // A flat list of option and value in turn; the JSON lines are built by walking it in steps of
  // two.
  std::vector<std::string> args;  // the single run's birth options
};

// Rows of many kinds: west and east, AM and PM, no names, a name with a comma, minutes that
// read wrongly as decimals, the southern hemisphere, midnight and noon.
std::vector<Row> Rows() {
  // First and last name are separate CSV fields but one --name value joined by a space. A row
  // without names leaves --name out, and the comma in "Ann, Jr" makes the quotes necessary.
  std::vector<Row> rows = {
      {"John,Doe,M,7.4.1976,3.30,PM,5,74.00,40.45,",
       {"--date", "7.4.1976", "--time", "3.30", "--ampm", "PM", "--zone", "5", "--long", "74.00",
        "--lat", "40.45", "--name", "John Doe"}},
      {",,,1.2.1950,10.15,AM,-1,-13.24,52.31,",
       {"--date", "1.2.1950", "--time", "10.15", "--ampm", "AM", "--zone", "-1", "--long", "-13.24",
        "--lat", "52.31"}},
      {"\"Ann, Jr\",Poe,F,12.31.1899,12.00,PM,0,0.10,51.29,note",
       {"--date", "12.31.1899", "--time", "12.00", "--ampm", "PM", "--zone", "0", "--long", "0.10",
        "--lat", "51.29", "--name", "Ann, Jr Poe"}},
      {"Sy,Dney,M,3.15.2001,12.05,AM,-10,-151.12,-33.52,",
       {"--date", "3.15.2001", "--time", "12.05", "--ampm", "AM", "--zone", "-10", "--long",
        "-151.12", "--lat", "-33.52", "--name", "Sy Dney"}},
  };
  // Sixteen more births, valid by construction. For i = 13 the row is 2.14.1985, 2.05 PM,
  // longitude 73.33, latitude 33.11.
  for (int i = 0; i < 16; ++i) {
    // The day never exceeds 16, so it exists in whichever month it meets; the years run from 1920
    // to 1995.
    const std::string date = std::to_string(1 + i % 12) + "." + std::to_string(1 + i) + "." +
                             std::to_string(1920 + 5 * i);
    const std::string time = std::to_string(1 + i % 12) + "." + (i % 2 ? "05" : "50");
    // The second digit varies behind a fixed 3, giving 30 to 39 minutes, and the latitude gets 10
    // to 15, so neither reaches 60. Latitudes stay between 20 and 35 degrees, far from where the
    // house calculation fails.
    const std::string lon = std::to_string(60 + i) + ".3" + std::to_string(i % 10);
    const std::string lat = std::to_string(20 + i) + ".1" + std::to_string(i % 6);
    const std::string ampm = i % 3 ? "PM" : "AM";
    rows.push_back({"R" + std::to_string(i) + ",S,F," + date + "," + time + "," + ampm + ",5," +
                        lon + "," + lat + ",",
                    {"--date", date, "--time", time, "--ampm", ampm, "--zone", "5", "--long", lon,
                     "--lat", lat, "--name", "R" + std::to_string(i) + " S"}});
  }
  return rows;
}

std::string Csv(const std::vector<Row>& rows) {
  std::string text = kHeader;
  for (const auto& row : rows) text += row.csv + "\n";
  return text;
}

// getline drops the line end, and a final newline adds no empty entry. Empty text gives an empty
// list, so the size is the number of lines written.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The status is not checked here; a caller that needs it must look at the result.
RunResult Single(const ScratchDir& dir, const Row& row, std::vector<std::string> more) {
  std::vector<std::string> args = {"chart"};
  args.insert(args.end(), row.args.begin(), row.args.end());
  args.insert(args.end(), more.begin(), more.end());
  return RunProgram(dir, args);
}

TEST(ChartBatch, EveryRowGivesTheChartOfASingleRunInTheOrderOfTheRows) {
  ScratchDir dir;
  const std::vector<Row> rows = Rows();
  dir.Write("rows.csv", Csv(rows));
  // The same rows as JSON lines, as db import takes them.
  std::string jsonLines;
  for (const auto& row : rows) {
    nlohmann::ordered_json object;
    // The objects are made from the options and not from the CSV line, so they carry no sex or
    // remarks.
    for (std::size_t i = 0; i + 1 < row.args.size(); i += 2) {
      // Drops the two leading dashes: --date becomes the key date.
      const std::string option = row.args[i].substr(2);
      if (option == "name") {
        // Splits at the last space, so that "Ann, Jr Poe" gives "Ann, Jr" and "Poe".
        const std::size_t space = row.args[i + 1].rfind(' ');
        object["firstName"] = row.args[i + 1].substr(0, space);
        object["lastName"] = row.args[i + 1].substr(space + 1);
      } else {
        object[option == "long"  ? "longitude"
               : option == "lat" ? "latitude"
                                 : option] = row.args[i + 1];
      }
    }
    // dump without an indent keeps the object on one line, as the format requires.
    jsonLines += object.dump() + "\n";
  }
  dir.Write("rows.jsonl", jsonLines);

  for (const std::vector<std::string>& report :
       {std::vector<std::string>{}, {"--report", "aspects"}, {"--houses", "whole-sign"}}) {
    std::vector<std::string> args = {"chart", "--batch", "rows.csv"};
    args.insert(args.end(), report.begin(), report.end());
    const RunResult text = RunProgram(dir, args);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    std::string singles;
    // The single reports are joined with nothing between them, so the batch may add no separator
    // or heading of its own.
    for (const auto& row : rows) singles += Single(dir, row, report).out;
    EXPECT_EQ(text.out, singles);
  }

  // The name - stands for standard input, so only that round passes the CSV text along; the other
  // two read the files written above.
  for (const char* file : {"rows.csv", "rows.jsonl", "-"}) {
    const RunResult json =
        RunProgram(dir, {"chart", "--batch", file, "--json", "--custom", "0,0,0,0,1111"},
                   file[0] == '-' ? Csv(rows) : "");
    ASSERT_EQ(json.status, 0) << file << json.err;
    const std::vector<std::string> lines = Lines(json.out);
    // Must stop the test on a mismatch, because the loop below indexes lines by row number.
    ASSERT_EQ(lines.size(), rows.size()) << file;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      nlohmann::json batch = nlohmann::json::parse(lines[i]);
      nlohmann::json single =
          nlohmann::json::parse(Single(dir, rows[i], {"--json", "--custom", "0,0,0,0,1111"}).out);
      // The row's sex and remarks are in its birth data; a single run has none.
      for (const char* field : {"sex", "remarks"}) {
        // Erasing a key that is absent does nothing, so the same loop also serves the JSON lines
        // input, which gives neither field.
        batch["birth"].erase(field);
        single["birth"].erase(field);
      }
      // These are parsed objects, so the order of keys in the output does not matter, only their
      // values.
      EXPECT_EQ(batch, single) << file << " row " << i;
    }
  }
}

// Rows by place, time zone, ISO date and 24-hour time are resolved as the single run's --place,
// --tz, --date and --time are.
TEST(ChartBatch, RowsByPlaceAreTheChartsOfSingleRunsByPlace) {
  ScratchDir dir;
  // An empty tz cell leaves the zone to the place, while Cy's filled one overrides that of Paris.
  // On 31 October 2021 clocks in Paris went back from 3:00 to 2:00, so 02:30 came twice, and fold
  // says which one is meant.
  dir.Write("places.csv",
            "firstName,place,tz,date,time,fold\n"
            "Ann,\"Paris, FR\",,1990-06-15,14:30,\n"
            "Bob,\"Tokyo, JP\",,2001-01-02,00:05,\n"
            "Cy,\"Paris, FR\",America/New_York,1976-07-04,15:30,\n"
            "Di,\"Paris, FR\",,2021-10-31,02:30,later\n");
  // In the order of the CSV rows; an empty cell there is an option left out here.
  const std::vector<std::vector<std::string>> singles = {
      {"--name", "Ann", "--place", "Paris, FR", "--date", "1990-06-15", "--time", "14:30"},
      {"--name", "Bob", "--place", "Tokyo, JP", "--date", "2001-01-02", "--time", "00:05"},
      {"--name", "Cy", "--place", "Paris, FR", "--tz", "America/New_York", "--date", "1976-07-04",
       "--time", "15:30"},
      {"--name", "Di", "--place", "Paris, FR", "--date", "2021-10-31", "--time", "02:30", "--fold",
       "later"},
  };
  const RunResult run = RunProgram(dir, {"chart", "--batch", "places.csv", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), singles.size());
  for (std::size_t i = 0; i < singles.size(); ++i) {
    std::vector<std::string> args = {"chart", "--json", "--quiet"};
    args.insert(args.end(), singles[i].begin(), singles[i].end());
    const RunResult single = RunProgram(dir, args);
    ASSERT_EQ(single.status, 0) << single.err;
    // Nothing is erased before comparing, unlike in the test above, because this CSV has no sex or
    // remarks column.
    EXPECT_EQ(nlohmann::json::parse(lines[i]), nlohmann::json::parse(single.out)) << i;
  }
}

// A name one place dominates is taken, as by a single run, and said once; --strict refuses it
// for the rows too.
TEST(ChartBatch, StrictRefusesADominantPlaceInEveryRow) {
  ScratchDir dir;
  dir.Write("places.csv",
            "firstName,place,date,time\n"
            "Ann,London,1990-06-15,14:30\n"
            "Bob,\"Paris, Texas\",2001-01-02,00:05\n"
            "Cy,London,1991-06-15,14:30\n");
  const RunResult taken = RunProgram(dir, {"chart", "--batch", "places.csv", "--json"});
  ASSERT_EQ(taken.status, 0) << taken.err;
  EXPECT_EQ(Lines(taken.out).size(), 3u);
  EXPECT_EQ(Lines(taken.err),
            std::vector<std::string>{
                "celestra chart: line 2: took London, England, United Kingdom (population "
                "7556900) for 'London': 7 other places share the name (pick N chooses one of "
                "them, --strict refuses)"});
  // --quiet removes this notice, whereas the notice about replaced letters in a name stays under
  // --quiet.
  EXPECT_EQ(RunProgram(dir, {"chart", "--batch", "places.csv", "--quiet"}).err, "");
  const RunResult strict =
      RunProgram(dir, {"chart", "--batch", "places.csv", "--json", "--strict"});
  EXPECT_EQ(strict.status, 2);
  const std::vector<std::string> out = Lines(strict.out);
  // Both London rows fail, yet the row between them is still written.
  ASSERT_EQ(out.size(), 1u) << strict.out;
  EXPECT_EQ(nlohmann::json::parse(out[0])["name"], "Bob");
  EXPECT_NE(strict.err.find("line 2: place 'London' is ambiguous"), std::string::npos)
      << strict.err;
}

// Remarks and sex come into the program's character set as the import takes them: a character
// it cannot show refuses the row, a letter written otherwise is said.
TEST(ChartBatch, RemarksAreTakenAsTheImportTakesThem) {
  ScratchDir dir;
  // Ann's remarks hold a character with no replacement. Bob's hold four letters beyond ASCII, of
  // which only ó is in the PC character set; the others fall back to z, l and c.
  dir.Write("rows.csv",
            "firstName,date,time,zone,longitude,latitude,remarks\n"
            "Ann,1990-06-15,14:30,5,74.00,40.45,\xE7\x8E\x8B\n"
            "Bob,1990-06-15,14:30,5,74.00,40.45,Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\n");
  const RunResult run = RunProgram(dir, {"chart", "--batch", "rows.csv", "--json"});
  // One refused row is enough for status 2, even though the other chart is written.
  EXPECT_EQ(run.status, 2);
  const std::vector<std::string> out = Lines(run.out);
  ASSERT_EQ(out.size(), 1u) << run.out;
  EXPECT_EQ(nlohmann::json::parse(out[0])["birth"]["remarks"], "Zaz\u00f3lc");
  EXPECT_NE(run.err.find("line 2: the remarks holds a character the program cannot show"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("line 3: remarks 'Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87' is written "
                         "'Zaz\xC3\xB3lc'"),
            std::string::npos)
      << run.err;
}

TEST(ChartBatch, RowsThatMakeNoChartAreListedAndTheOthersWritten) {
  ScratchDir dir;
  const std::vector<Row> rows = Rows();
  std::string text = kHeader + rows[0].csv + "\n" + "Bad,Ampm,M,7.4.1976,3.30,XM,5,74.00,40.45,\n" +
                     rows[1].csv + "\n" + "Polar,Cap,M,7.4.1976,3.30,PM,5,74.00,70.45,\n" +
                     "\"Open,quote\n";
  dir.Write("rows.csv", text);
  const RunResult run = RunProgram(dir, {"chart", "--batch", "rows.csv", "--json"});
  // A single chart that fails in the houses ends with 3, but this mixed batch ends with 2.
  EXPECT_EQ(run.status, 2);
  const std::vector<std::string> out = Lines(run.out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(out[0])["name"], "John Doe");
  // The JSON gives the latitude as typed in degrees and minutes; as decimal degrees it would be
  // about 52.52.
  EXPECT_EQ(nlohmann::json::parse(out[1])["birth"]["latitude"], 52.31);
  const std::vector<std::string> err = Lines(run.err);
  // Three row messages and, with --json, a closing object that carries the status.
  ASSERT_EQ(err.size(), 4u) << run.err;
  EXPECT_EQ(err[0].rfind("celestra chart: line 3: bad value for ampm: 'XM'", 0), 0u) << err[0];
  EXPECT_EQ(
      err[1].rfind("celestra chart: line 5: ERROR - TYPICALLY CAUSED BY ENTERING A LATITUDE", 0),
      0u)
      << err[1];
  EXPECT_EQ(err[2], "celestra chart: line 6: a quoted field is not closed properly");
  EXPECT_EQ(nlohmann::json::parse(err[3])["status"], 2);

  // Many bad rows: the first 20 listed, the others counted.
  std::string many = kHeader;
  for (int i = 0; i < 500; ++i)
    many +=
        (i % 50 == 0 ? rows[0].csv : "X,Y,M,7.4.1976,3.30,XM,5,74.00,40.45,") + std::string("\n");
  dir.Write("many.csv", many);
  const RunResult capped = RunProgram(dir, {"chart", "--batch", "many.csv"});
  EXPECT_EQ(capped.status, 2);
  // The good rows lie scattered among the bad ones, and all ten reports must still come out in
  // full.
  EXPECT_EQ(Lines(capped.out).size(), 10u * Lines(Single(dir, rows[0], {}).out).size());
  const std::vector<std::string> listed = Lines(capped.err);
  // 20 listed rows, one line for the other 490 - 20 = 470, and the totals.
  ASSERT_EQ(listed.size(), 22u) << capped.err;
  EXPECT_EQ(listed[0].rfind("celestra chart: line 3: bad value for ampm", 0), 0u);
  EXPECT_EQ(listed[20], "celestra chart: ... and 470 more rows with errors");
  EXPECT_EQ(listed[21], "celestra chart: 490 of 500 rows have errors, 10 are good");
}

TEST(ChartBatch, RefusesWhatItCannotUse) {
  ScratchDir dir;
  // This file is valid, so the cases that use it can be refused only for their options.
  dir.Write("rows.csv", Csv(Rows()));
  dir.Write("bad.csv", "name,date\nx,1.1.2000\n");
  // Status 2 stands for arguments or contents that cannot be used, 6 for a file that cannot be
  // read.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"chart", "--batch", "rows.csv", "--date", "1.1.2000"},
       2,
       "--date does not go with --batch (the rows give the birth data)"},
      {{"chart", "--batch", "rows.csv", "--save"}, 2, "--save does not go with --batch"},
      {{"chart", "--batch", "rows.csv", "--wheel", "w.svg"}, 2, "--wheel does not go with --batch"},
      {{"chart", "--batch", "rows.csv", "--report", "wheel"}, 2, "bad value for --report"},
      {{"chart", "--batch"}, 2, "missing value for --batch"},
      {{"chart", "--batch", "none.csv"}, 6, "cannot read none.csv"},
      {{"chart", "--batch", "bad.csv"}, 2, "line 1: unknown column 'name'"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunProgram(dir, c.args);
    EXPECT_EQ(run.status, c.status) << c.message << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Nothing is written even where the rows are good: the options are refused before the first
    // chart.
    EXPECT_EQ(run.out, "") << c.message;
  }
}

}  // namespace
}  // namespace celestra::testing
