// Rows of an import: how the CSV and the JSON lines are read, and which rows are refused and
// why, before anything touches the database.
#include "database/chart_import.hpp"

#include <gtest/gtest.h>

#include "platform/cp437.hpp"

namespace celestra::database {
namespace {

// Feeds small import texts to ReadImportRows and checks its results: the rows read, the rows
// rejected with line and reason, and the problem that concerns the whole text. The later tests
// start at the second step, where Row builds a complete set of birth fields with some of them
// changed, and ChartOfRow turns it into a chart or returns the reason for refusing it. The two
// steps meet in the field names: whatever the header or the JSON calls a field, the row holds it
// under one key, such as date or ampm.
const std::string kHeader =
    "firstName,lastName,sex,birthDate,birthTime,amPm,timeZone,longitude,latitude,remarks\n";

TEST(ImportRows, CsvFieldsQuotesAndLineNumbers) {
  // The three bytes in front are the UTF-8 byte order mark. If they were taken as part of the
  // first column name, firstName would not be recognized and the header would be refused.
  const ImportRows read =
      ReadImportRows("\xEF\xBB\xBF" + kHeader +
                     "JOHN,DOE,M,7.4.1976,3.3,PM,5,74,40.45,FIRST\r\n"
                     "\n"
                     "\"ANN, \"\"JR\"\"\",\" SMITH\",F,1.5.1990,12,AM,5,74,40.45,\"two\nlines\"\n"
                     "CAT,ROE,F,1.1.1901,10.3,AM,5,74\n"
                     "ED,POE,M,1.1.1901,10.3,AM,5,74,40.45,\"open,\n");
  ASSERT_EQ(read.problem, "");
  ASSERT_EQ(read.rows.size(), 2u);
  EXPECT_EQ(read.rows[0].line, 2);
  EXPECT_EQ(read.rows[0].values.at("date"), "7.4.1976");
  EXPECT_EQ(read.rows[0].values.at("ampm"), "PM");
  EXPECT_EQ(read.rows[0].values.at("remarks"), "FIRST");  // the CR of the line end is not kept
  EXPECT_EQ(read.rows[1].line, 4);
  // Inside quotes a comma belongs to the value and a doubled quote stands for a single one. The
  // quoted blank before SMITH is kept too.
  EXPECT_EQ(read.rows[1].values.at("firstName"), "ANN, \"JR\"");
  EXPECT_EQ(read.rows[1].values.at("lastName"), " SMITH");
  EXPECT_EQ(read.rows[1].values.at("remarks"), "two\nlines");
  ASSERT_EQ(read.rejected.size(), 2u);
  EXPECT_EQ(read.rejected[0].line, 6);  // after the row that spans lines 4 and 5
  EXPECT_EQ(read.rejected[0].reason, "it has 8 fields, the header 10");
  EXPECT_EQ(read.rejected[1].line, 7);
  EXPECT_EQ(read.rejected[1].reason, "a quoted field is not closed properly");

  // A last line that ends in a lone CR.
  const ImportRows last = ReadImportRows(kHeader + "FAY,ROE,F,1.1.1901,10.3,AM,5,74,40.45,LAST\r");
  ASSERT_EQ(last.rows.size(), 1u);
  EXPECT_EQ(last.rows[0].values.at("remarks"), "LAST");
}

// No rows follow these headers, so the header alone decides the problem. The date and birthDate
// columns name the same field and may not both appear. The latitude is required, while names, sex
// and remarks can be missing, as in the second case. Blanks are dropped at the ends of a name but
// not inside it, so ' la titude' is reported as 'la titude'.
TEST(ImportRows, CsvHeaderProblems) {
  struct Case {
    std::string header;
    std::string problem;
  } cases[] = {
      // The export's own header: its calculated columns are passed over.
      {"record,firstName,lastName,sex,birthDate,birthTime,amPm,timeZone,longitude,latitude,SUN,"
       "MOO,PF,cusp1,cusp12,houseSystem,zodiac,siderealDelta,remarks",
       ""},
      {"date,time,ampm,zone,longitude,latitude", ""},
      {" date, time ,ampm,\tzone, longitude, latitude", ""},  // blanks around the names
      {"date,time,ampm,zone,longitude,latitude,age", "line 1: unknown column 'age'"},
      {"date,time,ampm,zone,longitude,latitude, la titude", "line 1: unknown column 'la titude'"},
      {"date,birthDate,time,ampm,zone,longitude,latitude",
       "line 1: column 'birthDate' gives the date a second time"},
      {"firstName,date,time,ampm,zone,longitude",
       "line 1: no column for the latitude in the header"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadImportRows(c.header + "\n").problem, c.problem) << c.header;
}

TEST(ImportRows, JsonLinesOfExportedChartObjects) {
  // The birth fields under the names the JSON output gives them, inside a chart object.
  const ImportRows read = ReadImportRows(
      "{\"record\": 1, \"name\": \"JOHN DOE\", \"birth\": {\"firstName\": \"JOHN\", "
      "\"lastName\": \"DOE\", \"sex\": \"M\", \"birthDate\": \"7.4.1976\", \"birthTime\": 3.3, "
      "\"amPm\": \"PM\", \"timeZone\": 5, \"longitude\": 74, \"latitude\": 40.45, \"remarks\": "
      "\"\"}, \"points\": [{\"index\": 1, \"longitude\": 102.9}]}\n");
  ASSERT_EQ(read.rejected.size(), 0u);
  ASSERT_EQ(read.rows.size(), 1u);
  // Comparing the whole map also shows what must stay out: the longitude 102.9 of the point must
  // not replace the 74 of the birth. Numbers arrive as text, and a remark given as an empty string
  // still has its key.
  const std::map<std::string, std::string> expected = {
      {"firstName", "JOHN"}, {"lastName", "DOE"}, {"sex", "M"},  {"date", "7.4.1976"},
      {"time", "3.3"},       {"ampm", "PM"},      {"zone", "5"}, {"longitude", "74"},
      {"latitude", "40.45"}, {"remarks", ""}};
  EXPECT_EQ(read.rows[0].values, expected);
}

TEST(ImportRows, JsonLines) {
  const ImportRows read = ReadImportRows(
      "{\"firstName\": \"J\\u00d6RG\", \"lastName\": \"M\\u00dcLLER\", \"date\": \"7.4.1976\", "
      "\"time\": 3.30, \"ampm\": \"PM\", \"zone\": 5, \"longitude\": \"74.00\", \"latitude\": "
      "40.45, \"points\": [{\"index\": 1}, [true, null]], \"sex\": null, \"julianDay\": -1e3}\n"
      "  \n"
      "{\"date\": \"1.1.1901\", \"time\": \"10.30\", \"ampm\": \"AM\"}\n"
      "{\"date\": \"1.1.1901\", \"birthDate\": \"1.1.1902\"}\n"
      "{\"date\": [1, 2]}\n"
      "{\"date\": \"1.1.1901\"} extra\n"
      "[1, 2]\n"
      "{\"remarks\": \"\\ud83d\\ude00\", \"sex\": \"\\ud83d\"}\n"
      "[[{\"date\": \"1.1.1901\"}], [[]]]\n");
  ASSERT_EQ(read.rows.size(), 2u);
  EXPECT_EQ(read.rows[0].line, 1);
  EXPECT_EQ(read.rows[0].values.at("firstName"), "J\xC3\x96RG");
  EXPECT_EQ(read.rows[0].values.at("time"), "3.30");  // a number as written
  EXPECT_EQ(read.rows[0].values.at("longitude"), "74.00");
  EXPECT_EQ(read.rows[0].values.count("sex"), 0u);  // null: not given
  EXPECT_EQ(read.rows[0].values.count("points"), 0u);
  EXPECT_EQ(read.rows[1].line, 3);
  ASSERT_EQ(read.rejected.size(), 8u);
  const std::pair<int, std::string> rejected[] = {
      {4, "the date is given twice ('birthDate')"},
      {5, "a birth field must be a string or a number"},
      {6, "text after the object"},
      // An array of two items, neither a chart object.
      {7, "an item of the array that is not an object"},
      {7, "an item of the array that is not an object"},
      {8,
       "syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be "
       "followed by U+DC00..U+DFFF; last read: '\"\\ud83d\"'"},
      // Arrays in the array, whatever they hold, are not chart objects either.
      {9, "an item of the array that is not an object"},
      {9, "an item of the array that is not an object"},
  };
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(read.rejected[k].line, rejected[k].first);
    EXPECT_EQ(read.rejected[k].reason, "not a JSON object of birth fields: " + rejected[k].second);
  }
}

TEST(ImportRows, JsonDocuments) {
  // The birth fields of each chart object: at its top or in its "birth" member, where the typed
  // strings of "typed" win over the numbers.
  const std::string birth =
      "{\"birthDate\": \"7.4.1976\", \"birthTime\": 3.3, \"longitude\": 74, \"typed\": "
      "{\"birthTime\": \"3.30\"}}";
  const std::string chart = "{\"record\": 1, \"birth\": " + birth +
                            ", \"points\": [{\"index\": 1, \"longitude\": 102.9}]}";
  const std::map<std::string, std::string> values = {
      {"date", "7.4.1976"}, {"time", "3.30"}, {"longitude", "74"}};
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> lines;  // of the rows read, each with `values`
    std::string problem;
  } cases[] = {
      {"an export", "{\"charts\": [\n" + chart + ",\n" + chart + "\n]}\n", {2, 3}, ""},
      {"an array over lines", "[\n  " + chart + ",\n\n  " + chart + "]", {2, 4}, ""},
      {"one chart object, pretty", "{\n  \"birth\": " + birth + ",\n  \"cusps\": []\n}\n", {1}, ""},
      {"two objects on a line each", chart + "\n" + chart + "\n", {1, 2}, ""},
      {"an empty export", "{\"charts\": []}", {}, ""},
      {"a broken export",
       "{\"charts\": [\n" + chart + ",\n{\"date\": }]}",
       {2},
       "line 3: not a JSON document: syntax error while parsing value - unexpected '}'; "
       "expected '[', '{', or a literal"},
  };
  for (const auto& c : cases) {
    const ImportRows read = ReadImportRows(c.text);
    EXPECT_EQ(read.problem, c.problem) << c.name;
    // The message is evaluated only when the check fails, that is when rejected has a first
    // element to quote.
    EXPECT_TRUE(read.rejected.empty()) << c.name << ": " << read.rejected[0].reason;
    ASSERT_EQ(read.rows.size(), c.lines.size()) << c.name;
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
      EXPECT_EQ(read.rows[k].line, c.lines[k]) << c.name;
      EXPECT_EQ(read.rows[k].values, values) << c.name;
    }
  }
  // A JSON line broken inside a string: the next line is read as its own.
  const ImportRows read = ReadImportRows("{\"date\": \"7.4.\n{\"date\": \"1.1.1901\"}\n");
  ASSERT_EQ(read.rejected.size(), 1u);
  EXPECT_EQ(read.rejected[0].line, 1);
  ASSERT_EQ(read.rows.size(), 1u);
  EXPECT_EQ(read.rows[0].line, 2);
}

// Returns a row that ChartOfRow takes as it stands, with the given changes applied. A case
// therefore names only the fields it is about. The base row has no remarks; a case that needs them
// adds them.
ImportRow Row(std::map<std::string, std::string> changes) {
  ImportRow row;
  row.line = 9;
  row.values = {{"firstName", "john"}, {"lastName", "doe"},    {"sex", "m"},
                {"date", "7.4.1976"},  {"time", "3.30"},       {"ampm", "pm"},
                {"zone", "5"},         {"longitude", "74.00"}, {"latitude", "40.45"}};
  for (auto& [field, value] : changes) {
    // The marker removes the key, as when the input has no such field, while an empty value keeps
    // the key with nothing in it.
    if (value == "<none>") {
      row.values.erase(field);
    } else {
      row.values[field] = value;
    }
  }
  return row;
}

// The reasons are compared as whole texts. An X is refused as first name, last name or sex, and a
// small x counts as one, but the remarks may be X. Remarks of 255 characters pass and 256 do not.
// The year 76 is refused as doubtful, whereas 0066 with its four digits and the negative -44 are
// taken.
TEST(ImportRows, RowsTheDialogueWouldNotTake) {
  shell::Settings settings;
  shell::ApplyCustomParameters(settings, shell::ParseCustomParameters(""));
  struct Case {
    // Bytes that are not UTF-8 at all, such as FF or the overlong C0 AF, get a different reason
    // from a well-formed character outside the PC's set, such as the three bytes E4 B8 AD.
    std::map<std::string, std::string> changes;
    std::string reason;  // empty: taken
  } cases[] = {
      {{}, ""},
      {{{"firstName", "x"}}, "a first name of X cannot be saved (it leaves the save dialogue)"},
      {{{"lastName", "X"}}, "a last name of X cannot be saved (it leaves the save dialogue)"},
      {{{"sex", "x"}}, "a sex of X cannot be saved (it leaves the save dialogue)"},
      {{{"remarks", "X"}}, ""},
      {{{"firstName", "<none>"}, {"lastName", ""}, {"sex", "<none>"}}, ""},
      {{{"firstName", "J\xC3\x96RG"}}, ""},  // Ö is in the PC's character set
      {{{"firstName", "\xE4\xB8\xAD"}}, "the first name holds a character the program cannot show"},
      {{{"lastName", "DO\tE"}}, "the last name holds a control character"},
      {{{"lastName", "\xFF"}}, "the last name is not valid UTF-8"},
      {{{"firstName", "J\xC0\xAFN"}}, "the first name is not valid UTF-8"},  // "/" overlong
      {{{"remarks", std::string(256, 'R')}}, "the remarks is longer than 255 characters"},
      {{{"remarks", std::string(255, 'R')}}, ""},
      {{{"date", "<none>"}}, "no date"},
      {{{"date", "1976"}}, "bad date '1976' (expected MM.DD.YYYY)"},
      {{{"date", "7.4.76"}},
       "the year of '7.4.76' is in the 1st century A.D. (write it with four digits if that is "
       "meant)"},
      {{{"date", "12.25.0066"}}, ""},
      {{{"date", "1.1.-44"}}, ""},
      {{{"ampm", "<none>"}}, "no ampm"},
      {{{"ampm", "p.m."}}, ""},
      {{{"ampm", "MM"}}, ""},  // the dialogue keeps it as typed
      {{{"ampm", "noon"}}, "bad ampm 'noon' (expected AM or PM)"},
      // Blanks around a typed date or AM/PM are dropped, as the line input drops them.
      {{{"ampm", " pm "}, {"date", " 7.4.1976 "}}, ""},
      {{{"time", ""}}, "no time"},
      {{{"time", "3:30"}}, "bad time '3:30' (expected HH.MM)"},
      {{{"zone", "5,5"}}, "bad zone '5,5' (expected HH.MM)"},
      {{{"longitude", "east"}}, "bad longitude 'east' (expected DDD.MM)"},
      {{{"latitude", "1e31"}}, "the latitude '1e31' is out of range"},
      // Zone and longitude of different signs: the dialogue asks, and may be told yes.
      {{{"longitude", "-74.00"}}, ""},
      {{{"latitude", "80.00"}},
       "ERROR - TYPICALLY CAUSED BY ENTERING A LATITUDE GREATER THAN 66 DEGREES"},
  };
  for (const auto& c : cases) {
    ImportedChart chart;
    const std::string reason = ChartOfRow(Row(c.changes), settings, chart);
    std::string name;
    for (const auto& [field, value] : c.changes) name += field + "=" + value.substr(0, 12) + " ";
    EXPECT_EQ(reason, c.reason) << name;
    if (reason.empty() && c.reason.empty()) {
      EXPECT_EQ(chart.line, 9);
      EXPECT_EQ(chart.record.bytes().size(), 256u);
    }
  }
}

TEST(ImportRows, NamesAsTheSaveStoresThem) {
  shell::Settings settings;
  shell::ApplyCustomParameters(settings, shell::ParseCustomParameters(""));
  ImportedChart chart;
  ASSERT_EQ(ChartOfRow(Row({{"firstName", "maximiliana"},
                            {"remarks", "born at home, 7 lb 3 oz"},
                            {"ampm", " p"},
                            {"date", " 7.4.1976"}}),
                       settings, chart),
            "");
  // The index keeps the whole upper-cased name; the record cuts it, and the remark, to its field.
  EXPECT_EQ(chart.firstName, "MAXIMILIANA");
  EXPECT_EQ(chart.lastName, "DOE");
  // The field has 10 places, so the last of the 11 letters is lost here though chart.firstName
  // keeps it.
  EXPECT_EQ(chart.record.Text(fields::kFirstName), "MAXIMILIAN");
  EXPECT_EQ(chart.record.Text(fields::kSex), "M");
  EXPECT_EQ(chart.record.Text(fields::kAmPm), "PM");
  // Text returns the field with its padding: the date has 8 characters in a field of 11, so three
  // blanks follow. The blank typed in front is gone.
  EXPECT_EQ(chart.record.Text(fields::kBirthDate), "7.4.1976   ");
  EXPECT_EQ(chart.record.Text(fields::kRemarks), "BORN AT HOME, 7 LB 3");
}

TEST(ImportRows, LettersThePcLacksAreWrittenOtherwiseOrRefused) {
  shell::Settings settings;
  shell::ApplyCustomParameters(settings, shell::ParseCustomParameters(""));
  const ImportRow row = Row({{"firstName", "\xC5\x81ukasz"},  // Łukasz
                             {"lastName", "Erd\xC5\x91s"},    // Erdős
                             {"remarks", "Jos\xC3\xA9"}});    // José: the PC has é
  ImportedChart chart;
  std::vector<std::string> notes;
  // With strict off, letters are replaced and the replacements noted. The notes quote the spelling
  // before upper-casing, 'Lukasz' and not 'LUKASZ'. The remark needs no replacement, so two notes
  // come out.
  ASSERT_EQ(ChartOfRow(row, settings, chart, false, &notes), "");
  EXPECT_EQ(platform::Cp437ToUtf8(chart.firstName), "LUKASZ");
  EXPECT_EQ(platform::Cp437ToUtf8(chart.lastName), "ERD\xC3\xB6S");  // ö kept as the PC's own
  EXPECT_EQ(notes,
            (std::vector<std::string>{
                "first name '\xC5\x81ukasz' is written 'Lukasz' (the PC character set has no "
                "\xC5\x81)",
                "last name 'Erd\xC5\x91s' is written 'Erd\xC3\xB6s' (the PC character set has no "
                "\xC5\x91)"}));
  // With strict on, the same row is refused. The last name has the same trouble but goes
  // unmentioned, since the reason returned is that of the first name.
  ImportedChart strict;
  EXPECT_EQ(ChartOfRow(row, settings, strict, true),
            "the first name holds \xC5\x81, which the PC character set lacks (without "
            "--strict-names it is written 'Lukasz')");
}

}  // namespace
}  // namespace celestra::database
