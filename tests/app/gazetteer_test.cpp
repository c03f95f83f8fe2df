// The gazetteer: lookups in the delivered file, and the reader on small hand-made files.
#include "app/gazetteer.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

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

// Only the first match is judged, so every row checks the ranking as well as the matching. The
// text after a comma may be a code or a full name of a country or region, in either order and any
// case, as in "paris, usa, tx".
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
    // Stops the test before best[0] is read from an empty list.
    ASSERT_FALSE(found.best.empty()) << c.query;
    const Place& p = found.best[0].place;
    EXPECT_EQ(p.name, c.name) << c.query;
    EXPECT_EQ(p.countryCode, c.country) << c.query;
    // An empty region in the table means that the code is not checked for that row.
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
  // Here the region's name is compared, not its code: "Paris, FR" has code 11 above and the name
  // Île-de-France here. at(0) throws when nothing is found, which fails the test instead of
  // reading past the end.
  for (const auto& [query, region] : regions)
    EXPECT_EQ(g.Find(query, 1).best.at(0).place.region, region) << query;
  auto nyc = g.Find("New York City", 1).best.at(0).place;
  // The file holds degrees as whole hundred-thousandths, so 40.71427 stands there as 4071427. This
  // comparison allows only a few units in the last place of a double, too little for a value that
  // has passed through a float.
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
    // Comparing the two flags as numbers refuses a whole name after a mere beginning. The
    // population counts only between equal flags: a whole name with 900 people may stand before a
    // beginning with 8432. Equal populations may come in either order.
    EXPECT_TRUE(a.exact >= b.exact &&
                (a.exact != b.exact || a.place.population >= b.place.population))
        << i;
  }
  // No place is called just "New York": the city comes first among the beginnings.
  auto newYork = g.Find("New York", 3);
  EXPECT_EQ(newYork.exact, 0u);
  EXPECT_EQ(newYork.best.at(0).place.name, "New York City");
  EXPECT_EQ(g.Find("New York", 2).best.size(), 2u);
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

// A gazetteer file made from its table text and block texts.
std::string MakeFile(const std::string& tables, const std::vector<std::string>& blocks,
                     bool listBlocks = true) {
  auto deflate = [](const std::string& plain) {
    // compressBound gives the largest size the packed data can have, so the buffer cannot be too
    // short. compress2 then replaces size with the length really used, and the string is cut to
    // it.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()), 9);
    out.resize(size);
    return out;
  };
  std::string text = tables;
  std::string packedBlocks;
  // Without the list the blocks are left out as well, and the file ends after its tables.
  if (listBlocks) {
    text += "#blocks " + std::to_string(blocks.size()) + "\n";
    for (const auto& b : blocks) {
      std::string packed = deflate(b);
      // One list line holds a block's packed size, its plain size and its first key, for example
      // "paris". No offset is written: where a block starts follows from the packed sizes before
      // it, so list and blocks must keep the same order.
      text += std::to_string(packed.size()) + "\t" + std::to_string(b.size()) + "\t" +
              b.substr(0, b.find('\t')) + "\n";
      packedBlocks += packed;
    }
  }
  // The block list is part of the table text, so the blocks have to be packed before the tables
  // can be.
  std::string packed = deflate(text);
  std::string file = "CELESTRA GAZETTEER 1\n";
  // The packed and the plain size of the tables follow the 21 bytes of the first line, four bytes
  // each with the lowest first: 300 becomes 2C 01 00 00. The packed tables therefore begin at byte
  // 29.
  for (std::uint32_t v :
       {static_cast<std::uint32_t>(packed.size()), static_cast<std::uint32_t>(text.size())})
    for (int i = 0; i < 4; ++i) file += static_cast<char>((v >> (8 * i)) & 0xFF);
  return file + packed + packedBlocks;
}

// Each section starts with its name and the number of its lines, and the two must agree. Countries
// and regions give a code, the name to show and the folded spellings a query may use. The fold
// table maps a hexadecimal code point to plain letters: cd, the accented capital I, becomes i. The
// last field of a place line counts the zones from 0, so 1 is Europe/Paris.
const char* kTables =
    "#zones 2\nAmerica/Chicago\nEurope/Paris\n"
    "#countries 2\nFR\tFrance\tfr|france\nUS\tUnited States\tus|united states|usa\n"
    "#regions 2\nFR.11\t\xC3\x8Ele-de-France\tile de france\nUS.IL\tIllinois\tillinois\n"
    "#fold 4\nc9\te\ncd\ti\nce\ti\ne9\te\n";
// The three places called Paris are split over two blocks.
const std::vector<std::string> kBlocks = {
    "paris\tParis\tFR\t11\t4885341\t234880\t2138551\t1\n"
    "paris\tParis\tUS\tTX\t3366094\t-9555238\t24782\t0\n",
    "paris\tParis\tUS\tIL\t3961115\t-8769614\t8432\t0\n"
    "parisot\tParisot\tFR\t76\t4400000\t180000\t900\t1\n",
    "springfield\tSpringfield\tUS\tIL\t3980172\t-8964371\t116565\t0\n"
    "springfield\tSpringfield\tUS\tIL\t9999999\t0\t5\t0\n",  // bad latitude: left out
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
  auto g = Load(MakeFile(kTables, kBlocks), error);
  ASSERT_TRUE(g) << error;
  auto paris = g->Find("paris", 10);
  // Three places called Paris and Parisot, gathered from two blocks that both begin with the key
  // "paris".
  ASSERT_EQ(paris.total, 4u);
  EXPECT_EQ(paris.exact, 3u);
  EXPECT_EQ(paris.best[0].place.region, "\xC3\x8Ele-de-France");
  EXPECT_EQ(paris.best[0].place.country, "France");
  EXPECT_EQ(paris.best[1].place.regionCode, "TX");
  EXPECT_EQ(paris.best[1].place.region, "");  // no name for the region in the tables
  EXPECT_EQ(paris.best[2].place.regionCode, "IL");
  EXPECT_EQ(paris.best[3].place.name, "Parisot");
  EXPECT_FALSE(paris.best[3].exact);
  // The line for Texas holds -9555238, and divided by 100000 that is -95.55238.
  EXPECT_DOUBLE_EQ(paris.best[1].place.longitude, -95.55238);
  EXPECT_EQ(paris.best[1].place.zone, "America/Chicago");

  struct Case {
    const char* query;
    std::size_t total;
    const char* firstRegion;
  };
  // Qualifiers filter beginnings too: "Paris, FR" counts Paris and Parisot. All of them must hold,
  // so "Paris, France, TX" finds nothing. "Paris, usa" puts Texas first, with 24782 people against
  // 8432. "a" sorts before the first key and "z" after the last.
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
  // The limit shortens the list of places but not the count of what was found.
  EXPECT_EQ(g->Find("paris", 2).total, 4u);
}

TEST_F(GazetteerFile, DamagedFilesAreRefused) {
  std::string good = MakeFile(kTables, kBlocks);
  // Puts "springfield" before "paris" in the block list. Equal neighbouring keys are allowed, as
  // the good file has "paris" twice.
  std::string swapped = MakeFile(kTables, {kBlocks[2], kBlocks[0]});
  // Promises three zones but gives one, so the next section begins where a zone is expected.
  std::string shortSection = MakeFile("#zones 3\nAmerica/Chicago\n", kBlocks);
  std::string noZones = MakeFile("#zones 0\n", kBlocks);
  std::string noBlocks = MakeFile(kTables, kBlocks, false);
  std::string badFold = MakeFile("#zones 1\nUTC\n#fold 1\n41\ta\n", kBlocks);
  std::string hugeTable = good;
  // The sizes are stored lowest byte first, so byte 7 after the first line is the top of the
  // second size. With 7F there the tables claim more than two thousand million bytes.
  hugeTable[21 + 7] = '\x7F';  // the top byte of the tables' plain size
  // Byte 25 lies within the two sizes and byte 60 within the packed tables. Cutting the last ten
  // bytes leaves less data than the block list promises.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"other magic", "CELESTRA GAZETTEER 2\n" + good.substr(21)},
      {"cut in the header", good.substr(0, 25)},
      {"cut in the tables", good.substr(0, 60)},
      {"cut in the blocks", good.substr(0, good.size() - 10)},
      {"blocks out of order", swapped},
      {"short section", shortSection},
      {"no zones", noZones},
      {"no block list", noBlocks},
      {"ASCII in the fold table", badFold},
      {"tables larger than allowed", hugeTable},
  };
  for (const auto& [what, content] : cases) {
    // A fresh string for each case, so that an earlier message cannot pass for this one's.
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
  // TearDown removes only the file at path_, so the directory has to go here.
  std::filesystem::remove(directory);
}

TEST_F(GazetteerFile, ABlockThatDoesNotInflateFindsNothingInIt) {
  std::string file = MakeFile(kTables, kBlocks);
  // Spoil the last block's compressed data: its places are missing, the others are found.
  file[file.size() - 5] = static_cast<char>(file[file.size() - 5] ^ 0x55);
  // A zlib stream ends with a four-byte checksum, so both changed bytes lie in the compressed data
  // before it. The length stays the same and Open still accepts the file; the damage shows only as
  // places that are not found.
  file[file.size() - 9] = static_cast<char>(file[file.size() - 9] ^ 0x55);
  std::string error;
  auto g = Load(file, error);
  ASSERT_TRUE(g) << error;
  EXPECT_EQ(g->Find("Springfield", 10).total, 0u);
  EXPECT_EQ(g->Find("Paris", 10).total, 4u);
}

}  // namespace
}  // namespace celestra::app
