// The gazetteer: lookups in the delivered file, and the reader on small hand-made files.
#include "app/gazetteer.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace celestra::app {
namespace {

// A fatal assertion cannot be used in a function that returns a value, so a failed Open is
// recorded with its reason and an empty Gazetteer is handed back. The calling test is then already
// marked as failed, whatever its own checks say.
Gazetteer Delivered() {
  std::string error;
  auto g = Gazetteer::Open(CELESTRA_GAZETTEER_PATH, error);
  if (!g) ADD_FAILURE() << error;
  return g ? std::move(*g) : Gazetteer();
}

TEST(Gazetteer, FindsPlacesByNameRegionAndCountry) {
  struct Case {
    const char* query;
    const char* name;
    const char* country;
    const char* region;
    const char* zone;
  };
  const Case cases[] = {
      {"Springfield, IL", "Springfield", "US", "IL", "America/Chicago"},
      {"Springfield, Missouri", "Springfield", "US", "MO", "America/Chicago"},
      {"Paris, FR", "Paris", "FR", "11", "Europe/Paris"},
      {"Paris, Texas", "Paris", "US", "TX", "America/Chicago"},
      {"paris, usa, tx", "Paris", "US", "TX", "America/Chicago"},
      {"Paris, Île-de-France", "Paris", "FR", "11", "Europe/Paris"},
      {"São Paulo", "São Paulo", "BR", "27", "America/Sao_Paulo"},
      {"Sao Paulo", "São Paulo", "BR", "27", "America/Sao_Paulo"},
      {"SAO PAULO", "São Paulo", "BR", "27", "America/Sao_Paulo"},
      {"SÃO PAULO", "São Paulo", "BR", "27", "America/Sao_Paulo"},
      {"New York City", "New York City", "US", "NY", "America/New_York"},
      {"Zurich", "Zürich", "CH", "ZH", "Europe/Zurich"},
      {"Lodz", "Łódź", "PL", "74", "Europe/Warsaw"},
      {"London, United Kingdom", "London", "GB", "ENG", "Europe/London"},
      {"London, UK", "London", "GB", "ENG", "Europe/London"},
      {"London, Ontario", "London", "CA", "08", "America/Toronto"},
      // Canada's and Australia's regions by their postal abbreviations.
      {"London, ON", "London", "CA", "08", "America/Toronto"},
      {"Yellowknife, NT", "Yellowknife", "CA", "13", "America/Edmonton"},
      {"Darwin, NT", "Darwin", "AU", "03", "Australia/Darwin"},
      {"Sydney, NSW", "Sydney", "AU", "02", "Australia/Sydney"},
      {"Winston Salem", "Winston-Salem", "US", "NC", "America/New_York"},
      {"Washington, D.C.", "Washington, D.C.", "US", "DC", "America/New_York"},
      // Saint and St., Fort and Ft. are one.
      {"Saint Louis, MO", "St. Louis", "US", "MO", "America/Chicago"},
      {"St Petersburg, RU", "Saint Petersburg", "RU", "", "Europe/Moscow"},
      {"Ft. Worth", "Fort Worth", "US", "TX", "America/Chicago"},
      {"Indianapolis", "Indianapolis", "US", "IN", "America/Indiana/Indianapolis"},
      // Zones that have agreed since 1970 but not before stay apart.
      {"Oslo", "Oslo", "NO", "12", "Europe/Oslo"},
      {"Kathmandu", "Kathmandu", "NP", "", "Asia/Kathmandu"},
  };
  Gazetteer g = Delivered();
  for (const auto& c : cases) {
    auto found = g.Find(c.query, 5);
    ASSERT_FALSE(found.best.empty()) << c.query;
    const Place& p = found.best[0].place;
    EXPECT_EQ(p.name, c.name) << c.query;
    EXPECT_EQ(p.countryCode, c.country) << c.query;
    if (*c.region != '\0') {
      EXPECT_EQ(p.regionCode, c.region) << c.query;
    }
    EXPECT_EQ(p.zone, c.zone) << c.query;
  }
  // Regions reorganised since the places were listed are named as they are now.
  const std::pair<const char*, const char*> regions[] = {{"Drammen", "Buskerud"},
                                                         {"Fredrikstad", "\xC3\x98stfold"},
                                                         {"Bergen, NO", "Vestland"},
                                                         {"Paris, FR", "\xC3\x8Ele-de-France"},
                                                         {"Springfield, IL", "Illinois"}};
  for (const auto& [query, region] : regions)
    EXPECT_EQ(g.Find(query, 1).best.at(0).place.region, region) << query;
  auto nyc = g.Find("New York City", 1).best.at(0).place;
  EXPECT_DOUBLE_EQ(nyc.latitude, 40.71427);
  EXPECT_DOUBLE_EQ(nyc.longitude, -74.00597);
  EXPECT_EQ(nyc.region, "New York");
  EXPECT_EQ(nyc.population, 8175133);
}

TEST(Gazetteer, WholeNamesComeBeforeBeginningsThenByPopulation) {
  Gazetteer g = Delivered();
  auto paris = g.Find("Paris", 100);
  ASSERT_GT(paris.exact, 5u);
  ASSERT_GT(paris.total, paris.exact);  // Parisot, Parish ...
  EXPECT_EQ(paris.best[0].place.countryCode, "FR");
  for (std::size_t i = 1; i < paris.best.size(); ++i) {
    const auto& a = paris.best[i - 1];
    const auto& b = paris.best[i];
    EXPECT_TRUE(a.exact >= b.exact &&
                (a.exact != b.exact || a.place.population >= b.place.population))
        << i;
  }
  // No place is called just "New York" by its own name: the city has it as another name.
  auto newYork = g.Find("New York", 3);
  EXPECT_EQ(newYork.exact, 1u);
  EXPECT_EQ(newYork.best.at(0).place.name, "New York City");
  EXPECT_EQ(newYork.best.at(0).alternate, "New York");
  EXPECT_TRUE(newYork.ranking.at(0).alternate);
  EXPECT_EQ(g.Find("New York", 2).best.size(), 2u);
}

// The place a bare name stands for (ChoosePlaceMatch over the delivered file), against the
// GeoNames record of the place meant: its name and country there, and its coordinates.
TEST(Gazetteer, NamesPeopleUseFindThePlaceMeant) {
  struct Case {
    const char* query;
    const char* name;
    const char* country;
    double latitude, longitude;
    bool alternate;  // found by another of its names
  };
  const Case cases[] = {
      // the largest of several places of that name
      {"London", "London", "GB", 51.51, -0.13, false},
      {"Paris", "Paris", "FR", 48.85, 2.35, false},
      {"Berlin", "Berlin", "DE", 52.52, 13.41, false},
      {"Moscow", "Moscow", "RU", 55.75, 37.62, false},
      {"Toronto", "Toronto", "CA", 43.70, -79.42, false},
      {"Buenos Aires", "Buenos Aires", "AR", -34.61, -58.38, false},
      // names in other languages, older names, other scripts, abbreviations
      {"Cologne", "K\xC3\xB6ln", "DE", 50.93, 6.95, true},  // over the villages called Cologne
      {"M\xC3\xBCnchen", "Munich", "DE", 48.14, 11.58, true},
      {"Muenchen", "Munich", "DE", 48.14, 11.58, true},
      {"Kiev", "Kyiv", "UA", 50.45, 30.52, true},
      {"Bombay", "Mumbai", "IN", 19.07, 72.88, true},
      {"Saigon", "Ho Chi Minh City", "VN", 10.82, 106.63, true},
      {"Peking", "Beijing", "CN", 39.91, 116.40, true},
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "Moscow", "RU", 55.75, 37.62, true},
      {"\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90", "Moscow", "RU", 55.75, 37.62, true},
      {"NYC", "New York City", "US", 40.71, -74.01, true},
      {"St. Gallen", "Sankt Gallen", "CH", 47.42, 9.37, true},
      {"Saint Gallen", "Sankt Gallen", "CH", 47.42, 9.37, true},
      {"Leningrad", "Saint Petersburg", "RU", 59.94, 30.31, true},
      {"Calcutta", "Kolkata", "IN", 22.56, 88.36, true},  // over Calcutta, Ohio
      {"Madras", "Chennai", "IN", 13.09, 80.28, true},
      {"Wien", "Vienna", "AT", 48.21, 16.37, true},
      {"Roma", "Rome", "IT", 41.89, 12.51, true},
      {"Praha", "Prague", "CZ", 50.09, 14.42, true},
      {"Lisboa", "Lisbon", "PT", 38.72, -9.13, true},
      {"Danzig", "Gda\xC5\x84sk", "PL", 54.35, 18.65, true},
      {"Breslau", "Wroc\xC5\x82\x61w", "PL", 51.10, 17.03, true},
      {"Constantinople", "Istanbul", "TR", 41.01, 28.95, true},
      {"K\xC3\xB6nigsberg", "Kaliningrad", "RU", 54.71, 20.51, true},
      {"\xE5\x8C\x97\xE4\xBA\xAC", "Beijing", "CN", 39.91, 116.40, true},
      // a place's own name before another place's other name ("ULM" is New Ulm's code)
      {"Ulm", "Ulm", "DE", 48.40, 9.99, false},
      {"Munich", "Munich", "DE", 48.14, 11.58, false},
      // region and country as before
      {"Springfield, IL", "Springfield", "US", 39.80, -89.64, false},
      {"Paris, FR", "Paris", "FR", 48.85, 2.35, false},
      {"Paris, Texas", "Paris", "US", 33.66, -95.56, false},
      {"London, Ontario", "London", "CA", 42.98, -81.23, false},
      {"Cologne, IT", "Cologne", "IT", 45.58, 9.94, false},
  };
  Gazetteer g = Delivered();
  for (const auto& c : cases) {
    auto found = g.Find(c.query, 10);
    PlaceChoice choice = ChoosePlaceMatch(found.ranking, false);
    ASSERT_NE(choice.kind, PlaceChoice::Kind::kNone) << c.query;
    ASSERT_LT(choice.index, found.best.size()) << c.query;
    const PlaceMatch& m = found.best[choice.index];
    EXPECT_EQ(m.place.name, c.name) << c.query;
    EXPECT_EQ(m.place.countryCode, c.country) << c.query;
    EXPECT_NEAR(m.place.latitude, c.latitude, 0.006) << c.query;
    EXPECT_NEAR(m.place.longitude, c.longitude, 0.006) << c.query;
    EXPECT_EQ(!m.alternate.empty(), c.alternate) << c.query << " " << m.alternate;
  }
}

TEST(Gazetteer, RealTiesStayAmbiguousAndStrictTakesOnlyTheOnlyOne) {
  Gazetteer g = Delivered();
  // Springfield, Missouri 166,810; Massachusetts 154,341; Illinois 116,565. Athens, Greece is
  // under ten times Athens, Georgia; Alessandria, Italy is under a hundred times smaller than
  // Alexandria, Egypt, whose Italian name it is.
  for (const char* query : {"Springfield", "Portland", "Columbus", "Kansas City", "Athens",
                            "Alessandria", "Florence"}) {
    auto found = g.Find(query, 10);
    EXPECT_EQ(ChoosePlaceMatch(found.ranking, false).kind, PlaceChoice::Kind::kNone) << query;
    EXPECT_GE(found.exact, 2u) << query;
  }
  auto springfield = g.Find("Springfield", 3);
  ASSERT_EQ(springfield.best.size(), 3u);
  EXPECT_EQ(springfield.best[0].place.population, 166810);
  EXPECT_EQ(springfield.best[1].place.population, 154341);
  EXPECT_EQ(springfield.best[2].place.population, 116565);
  struct Case {
    const char* query;
    PlaceChoice::Kind loose, strict;
  };
  using Kind = PlaceChoice::Kind;
  const Case cases[] = {
      {"London", Kind::kDominant, Kind::kNone},
      {"Cologne", Kind::kDominant, Kind::kNone},
      {"Bombay", Kind::kOnly, Kind::kOnly},
      {"Ulm", Kind::kOnly, Kind::kOnly},
      {"Springfield, IL", Kind::kOnly, Kind::kOnly},
      {"Springf", Kind::kNone, Kind::kNone},  // beginnings only
  };
  for (const auto& c : cases) {
    auto found = g.Find(c.query, 10);
    EXPECT_EQ(ChoosePlaceMatch(found.ranking, false).kind, c.loose) << c.query;
    EXPECT_EQ(ChoosePlaceMatch(found.ranking, true).kind, c.strict) << c.query;
  }
  auto london = ChoosePlaceMatch(g.Find("London", 10).ranking, false);
  EXPECT_EQ(london.index, 0u);
  EXPECT_EQ(london.namesakes, g.Find("London", 10).exact - 1);
}

// Covers blank text, a lone separator, an unknown name, known names with a qualifier that does not
// fit, an overlong name, bytes that are not UTF-8, and a tab, which is the field separator inside
// the blocks. Each must give an empty result, not an error.
TEST(Gazetteer, QueriesThatNameNoPlace) {
  Gazetteer g = Delivered();
  const std::string queries[] = {"",
                                 "   ",
                                 ",",
                                 "Xyzzyqwv",
                                 "Paris, Narnia",
                                 "Springfield, FR",
                                 std::string(300, 'a'),
                                 "\xff\xfe",
                                 "Paris\tFR"};
  for (const auto& query : queries) EXPECT_EQ(g.Find(query, 10).total, 0u) << query;
}

TEST(Gazetteer, LookupIncludingLoadingIsFast) {
  using Clock = std::chrono::steady_clock;
  // The best of a few runs, so that a busy machine does not decide it.
  double best = 1e9;
  // The file is opened anew in each run, so every measured time includes the loading.
  for (int run = 0; run < 5; ++run) {
    auto start = Clock::now();
    std::string error;
    auto g = Gazetteer::Open(CELESTRA_GAZETTEER_PATH, error);
    ASSERT_TRUE(g) << error;
    auto found = g->Find("Springfield, IL", 10);
    auto widest = g->Find("s", 10);  // the names of one letter's many blocks
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // These checks show that the timed lookups did real work, since one that found nothing would
    // be fast too. They run after the clock is read and are not part of the time.
    ASSERT_EQ(found.total, 1u);
    ASSERT_GT(widest.total, 10000u);
    best = std::min(best, ms);
  }
  // Both lookups and the loading, well under the 50 ms that one of them may take; the time
  // of an unoptimised or sanitizer build says nothing about the program's.
#if !defined(__OPTIMIZE__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "timed only in an optimised build without sanitizers (took " << best << " ms)";
#endif
  // Where the skip above is compiled in, the test returns there and this limit is not applied, but
  // the checks inside the loop have still been made.
  EXPECT_LT(best, 50.0);
}

// A gazetteer file made from its head text (without the block lists), its region text and the
// texts of its place and name blocks.
std::string MakeFile(const std::string& head, const std::string& regions,
                     const std::vector<std::string>& placeBlocks,
                     const std::vector<std::string>& nameBlocks, bool listBlocks = true) {
  auto deflate = [](const std::string& plain) {
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()), 9);
    out.resize(size);
    return out;
  };
  auto lines = [](const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  };
  std::string text = head;
  std::string packedBlocks;
  if (listBlocks) {
    text += "#placeblocks " + std::to_string(placeBlocks.size()) + "\n";
    for (const auto& b : placeBlocks) {
      std::string packed = deflate(b);
      text += std::to_string(packed.size()) + "\t" + std::to_string(b.size()) + "\t" +
              std::to_string(lines(b)) + "\t" + b.substr(0, b.find('\t')) + "\n";
      packedBlocks += packed;
    }
    text += "#nameblocks " + std::to_string(nameBlocks.size()) + "\n";
    for (const auto& b : nameBlocks) {
      std::string packed = deflate(b);
      text += std::to_string(packed.size()) + "\t" + std::to_string(b.size()) + "\t" +
              b.substr(0, b.find('\t')) + "\n";
      packedBlocks += packed;
    }
  }
  std::string file = "CELESTRA GAZETTEER 2\n";
  for (std::uint32_t v :
       {static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(regions.size())})
    for (int i = 0; i < 4; ++i) file += static_cast<char>((v >> (8 * i)) & 0xFF);
  return file + text + regions + packedBlocks;
}

const char* kHead =
    "#zones 2\nAmerica/Chicago\nEurope/Paris\n"
    "#countries 2\nFR\tFrance\tfr|france\nUS\tUnited States\tus|united states|usa\n"
    "#fold 5\n0000c9\te\n0000cd\ti\n0000ce\ti\n0000e8\te\n0000e9\te\n";
const char* kRegions = "FR.11\t\xC3\x8Ele-de-France\tile de france\nUS.IL\tIllinois\tillinois\n";
// The three places called Paris are split over two blocks; the places are numbered 0 to 5.
const std::vector<std::string> kBlocks = {
    "paris\tParis\tFR\t11\t4885341\t234880\t2138551\t1\n"
    "paris\tParis\tUS\tTX\t3366094\t-9555238\t24782\t0\n",
    "paris\tParis\tUS\tIL\t3961115\t-8769614\t8432\t0\n"
    "parisot\tParisot\tFR\t76\t4400000\t180000\t900\t1\n",
    "springfield\tSpringfield\tUS\tIL\t3980172\t-8964371\t116565\t0\n"
    "springfield\tSpringfield\tUS\tIL\t9999999\t0\t5\t0\n",  // bad latitude: left out
};
// Other names of the places by number: an empty third field is the key in title case.
const std::vector<std::string> kNames = {
    "lutece\t0\t\n"
    "lutece\t0\tLut\xC3\xA8"
    "ce\n"  // two spellings of one key
    "lutetia\t0\t\n"
    "paris ville\t0\t\n"  // Paris matches its own name whole and this by its beginning
    "sangamon\t4\tSangamon Town\n"
    "springtown\t5\t\n"  // the place with the bad line
    "zzz\t99\t\n",       // no such place
};

class GazetteerFile : public ::testing::Test {
 protected:
  // The inner braces close the stream, so the content is on disk before Open reads it. Each call
  // replaces the file of the call before. Binary mode keeps the packed bytes unchanged.
  std::optional<Gazetteer> Load(const std::string& content, std::string& error) {
    {
      std::ofstream out(path_, std::ios::binary);
      out << content;
    }
    return Gazetteer::Open(path_, error);
  }
  void TearDown() override { std::remove(path_.c_str()); }
  // The process number keeps test programs that run side by side in one directory from overwriting
  // each other's file.
  std::string path_ = "gazetteer_test_" + std::to_string(getpid()) + ".bin";
};

TEST_F(GazetteerFile, ReadsPlacesAcrossBlocksWithQualifiers) {
  std::string error;
  auto g = Load(MakeFile(kHead, kRegions, kBlocks, kNames), error);
  ASSERT_TRUE(g) << error;
  auto paris = g->Find("paris", 10);
  ASSERT_EQ(paris.total, 4u);
  EXPECT_EQ(paris.exact, 3u);
  EXPECT_EQ(paris.best[0].place.region, "\xC3\x8Ele-de-France");
  EXPECT_EQ(paris.best[0].place.country, "France");
  EXPECT_EQ(paris.best[1].place.regionCode, "TX");
  EXPECT_EQ(paris.best[1].place.region, "");  // no name for the region in the tables
  EXPECT_EQ(paris.best[2].place.regionCode, "IL");
  EXPECT_EQ(paris.best[3].place.name, "Parisot");
  EXPECT_FALSE(paris.best[3].exact);
  EXPECT_DOUBLE_EQ(paris.best[1].place.longitude, -95.55238);
  EXPECT_EQ(paris.best[1].place.zone, "America/Chicago");

  struct Case {
    const char* query;
    std::size_t total;
    const char* firstRegion;
  };
  const Case cases[] = {
      {"PARÍS, IL", 1, "IL"},  // accented capital through the fold table
      {"Paris, Illinois", 1, "IL"},
      {"Paris, usa", 2, "TX"},
      {"Paris, United States, IL", 1, "IL"},
      {"Paris, \xC3\x8Ele-de-France", 1, "11"},
      {"Paris, ile de france", 1, "11"},
      {"Paris, FR", 2, "11"},
      {"Paris, France, TX", 0, ""},
      {"Springfield", 1, "IL"},
      {"Spring", 1, "IL"},
      {"Sp", 1, "IL"},
      {"parisx", 0, ""},
      {"a", 0, ""},
      {"z", 0, ""},
  };
  for (const auto& c : cases) {
    auto found = g->Find(c.query, 10);
    EXPECT_EQ(found.total, c.total) << c.query;
    if (found.total > 0 && !found.best.empty()) {
      EXPECT_EQ(found.best[0].place.regionCode, c.firstRegion) << c.query;
    }
  }
  EXPECT_EQ(g->Find("paris", 2).best.size(), 2u);
  EXPECT_EQ(g->Find("paris", 2).total, 4u);
  EXPECT_TRUE(paris.best[0].alternate.empty());  // its own name, though "paris ville" matches
}

TEST_F(GazetteerFile, OtherNamesFindTheirPlaceOnce) {
  std::string error;
  auto g = Load(MakeFile(kHead, kRegions, kBlocks, kNames), error);
  ASSERT_TRUE(g) << error;
  struct Case {
    const char* query;
    std::size_t total, exact;
    const char* firstRegion;
    const char* alternate;  // of the first
  };
  const Case cases[] = {
      {"Lutetia", 1, 1, "11", "Lutetia"},  // the key in title case
      {"LUTETIA", 1, 1, "11", "Lutetia"},
      {"Lut\xC3\xA8"
       "ce",
       1, 1, "11",
       "Lut\xC3\xA8"
       "ce"},  // the spelling typed
      {"Lutece", 1, 1, "11", "Lutece"},
      {"lut", 1, 0, "11", nullptr},  // one place, by the beginnings of two names
      {"Lutetia, FR", 1, 1, "11", "Lutetia"},
      {"Lutetia, US", 0, 0, "", nullptr},
      {"Sangamon", 1, 1, "IL", "Sangamon Town"},
      {"Sangamon, Illinois", 1, 1, "IL", "Sangamon Town"},
      {"spring", 1, 0, "IL", ""},  // the bad place stays out by its other name too
      {"zzz", 0, 0, "", nullptr},  // a name of no place
      {"paris v", 1, 0, "11", "Paris Ville"},
  };
  for (const auto& c : cases) {
    auto found = g->Find(c.query, 10);
    EXPECT_EQ(found.total, c.total) << c.query;
    EXPECT_EQ(found.exact, c.exact) << c.query;
    EXPECT_EQ(found.ranking.size(), found.total) << c.query;
    if (found.total == 0 || found.best.empty()) continue;
    EXPECT_EQ(found.best[0].place.regionCode, c.firstRegion) << c.query;
    if (c.alternate != nullptr) {
      EXPECT_EQ(found.best[0].alternate, c.alternate) << c.query;
    }
    EXPECT_EQ(found.ranking[0].alternate, !found.best[0].alternate.empty()) << c.query;
  }
}

TEST_F(GazetteerFile, DamagedFilesAreRefused) {
  std::string good = MakeFile(kHead, kRegions, kBlocks, kNames);
  std::string swapped = MakeFile(kHead, kRegions, {kBlocks[2], kBlocks[0]}, kNames);
  std::string shortSection = MakeFile("#zones 3\nAmerica/Chicago\n", kRegions, kBlocks, kNames);
  std::string noZones = MakeFile("#zones 0\n", kRegions, kBlocks, kNames);
  std::string noBlocks = MakeFile(kHead, kRegions, kBlocks, kNames, false);
  std::string badFold = MakeFile("#zones 1\nUTC\n#fold 1\n000041\ta\n", kRegions, kBlocks, kNames);
  std::string foldOrder =
      MakeFile("#zones 1\nUTC\n#fold 2\n0000e9\te\n0000c9\te\n", kRegions, kBlocks, kNames);
  std::string shortFold = MakeFile("#zones 1\nUTC\n#fold 1\ne9\te\n", kRegions, kBlocks, kNames);
  std::string hugeTable = good;
  hugeTable[21 + 3] = '\x7F';  // the top byte of the head text's size
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"other magic", "CELESTRA GAZETTEER 1\n" + good.substr(21)},
      {"cut in the header", good.substr(0, 25)},
      {"cut in the tables", good.substr(0, 60)},
      {"cut in the blocks", good.substr(0, good.size() - 10)},
      {"blocks out of order", swapped},
      {"short section", shortSection},
      {"no zones", noZones},
      {"no block list", noBlocks},
      {"ASCII in the fold table", badFold},
      {"fold table out of order", foldOrder},
      {"fold code not of six digits", shortFold},
      {"tables beyond the end of the file", hugeTable},
  };
  for (const auto& [what, content] : cases) {
    std::string error;
    EXPECT_FALSE(Load(content, error)) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
  std::string error;
  EXPECT_FALSE(Gazetteer::Open("no-such-gazetteer.bin", error));
  EXPECT_NE(error.find("no-such-gazetteer.bin"), std::string::npos);
  // A directory in its place is refused without being read.
  std::string directory = path_ + ".d";
  ASSERT_TRUE(std::filesystem::create_directory(directory));
  EXPECT_FALSE(Gazetteer::Open(directory, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  std::filesystem::remove(directory);
}

TEST_F(GazetteerFile, ABlockThatDoesNotInflateFindsNothingInIt) {
  std::string file = MakeFile(kHead, kRegions, kBlocks, {});
  // Spoil the last block's compressed data: its places are missing, the others are found.
  file[file.size() - 5] = static_cast<char>(file[file.size() - 5] ^ 0x55);
  file[file.size() - 9] = static_cast<char>(file[file.size() - 9] ^ 0x55);
  std::string error;
  auto g = Load(file, error);
  ASSERT_TRUE(g) << error;
  EXPECT_EQ(g->Find("Springfield", 10).total, 0u);
  EXPECT_EQ(g->Find("Paris", 10).total, 4u);
}

}  // namespace
}  // namespace celestra::app
