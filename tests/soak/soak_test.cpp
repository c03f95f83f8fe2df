// Random keys for a long time: the program must never crash or hang, the screen stays 80x25,
// and the chart file and its names index stay consistent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

#include "app/menu_items.hpp"
#include "platform/pc.hpp"
#include "shell/main_loop.hpp"
#include "tests/e2e/headless_run.hpp"
#include "tests/soak/database_invariant.hpp"

namespace celestra::testing {
namespace {

// A frontend whose user types random keys, weighted towards what menus and dialogues expect.
class RandomTypist : public platform::Frontend {
 public:
  RandomTypist(std::uint64_t seed, long budget) : random_(seed), budget_(budget) {}
  std::function<void(long)> onKeys;  // called every kCheckEvery keys
  static constexpr long kCheckEvery = 250;

  bool ColorDisplay() const override { return true; }
  bool GraphicsAvailable() const override { return true; }
  void Present(const platform::Screen&, const platform::Canvas&) override {}
  std::string WaitKey() override { return NextKey(); }
  // A loop that polls sees a key now and then, as from a person typing, not at every poll.
  std::optional<std::string> PollKey() override {
    // Tested before the draw, so the first poll after the budget is spent ends the run instead of
    // waiting for the one poll in ten that delivers a key.
    if (typed_ >= budget_) throw platform::ScriptExhausted{};
    if (random_.Uniform() < 0.9) return std::nullopt;
    return NextKey();
  }
  // Independent of the key stream: it takes nothing from pending_ and does not count towards the
  // budget.
  bool EscapePressed() override { return random_.Uniform() < 0.0005; }
  // Drops the rest of a half-typed text, so the next key comes from a fresh Refill.
  void DiscardTypeahead() override { pending_.clear(); }
  void Beep() override {}
  long typed() const { return typed_; }

 private:
  std::string NextKey() {
    if (typed_ >= budget_) throw platform::ScriptExhausted{};
    ++typed_;
    // Runs before the key is handed over, so the check at 250 sees the state left by the first 249
    // keys.
    if (onKeys && typed_ % kCheckEvery == 0) onKeys(typed_);
    if (pending_.empty()) Refill();
    std::string key = pending_.substr(0, 1);
    // A leading NUL marks an extended key, whose scan code must go out in the same string. Refill
    // stores both bytes together, so the second is there.
    if (key[0] == '\0') {
      key = pending_.substr(0, 2);
      pending_.erase(0, 2);
    } else {
      pending_.erase(0, 1);
    }
    return key;
  }
  void Refill() {
    static const char* kTexts[] = {
        "7.4.1976", "12.25.1950", "1.1.2000", "3.30", "74.00",   "-118.15", "40.45",
        "34.03",    "5",          "8",        "PM",   "AM",      "JOHN",    "DOE",
        "MARY",     "SMITH",      "F",        "M",    "OUT.TXT", "1",       "2",
        "3",        "10",         "0",        "99",   "Y",       "N",       "X"};
    // One draw is compared with rising limits, so each branch's share is the gap to the limit
    // before it: 0.55 lands between 0.50 and 0.60 and types a yes or no letter, a share of one in
    // ten.
    double r = random_.Uniform();
    auto pick = [&](int n) { return static_cast<int>(random_.Uniform() * n); };
    if (r < 0.30) {
      pending_ = std::string(1, static_cast<char>('0' + pick(10)));
    } else if (r < 0.50) {
      pending_ = "\r";
    } else if (r < 0.60) {
      pending_ = std::string(1, "YNyn"[pick(4)]);
    } else if (r < 0.65) {
      pending_ = std::string(1, "MXx"[pick(3)]);
    } else if (r < 0.70) {
      pending_ = "\x1b";
    } else if (r < 0.78) {
      static const int kScans[] = {72, 80, 75, 77, 71, 79, 73, 81};
      pending_ = std::string(1, '\0') + static_cast<char>(kScans[pick(8)]);
    } else if (r < 0.81) {
      pending_ = " ";
    } else if (r < 0.96) {
      // A whole answer with its Enter is queued at once, and NextKey then deals it out one
      // character per call.
      pending_ = std::string(kTexts[pick(static_cast<int>(std::size(kTexts)))]) + "\r";
    } else {
      pending_ = std::string(1, static_cast<char>(32 + pick(95)));
    }
  }
  platform::Random random_;
  long budget_;
  long typed_ = 0;
  // Bytes queued but not yet delivered; NextKey refills it only when it is empty.
  std::string pending_;
};

long KeysFromEnvironment(long fallback) {
  const char* text = std::getenv("CELESTRA_SOAK_KEYS");
  // Text that atol cannot read as a number gives 0, and with a budget of 0 the loop below starts
  // no program run.
  return text != nullptr ? std::atol(text) : fallback;
}

TEST(Soak, RandomKeysKeepTheProgramAndTheDatabaseSound) {
  ScratchDir dir;
  // A small chart file to start from: three charts saved through the program.
  std::string seedKeys;
  const char* people[][3] = {
      {"7.4.1976", "JOHN", "SMITH"}, {"12.25.1950", "MARY", "JONES"}, {"3.21.1985", "ANN", "LEE"}};
  for (const auto& person : people)
    seedKeys += std::string("2\n") + person[0] + "\npm\n3.30\n5\n74.00\n40.45\nyn6\n" + person[1] +
                "\n" + person[2] + "\nf\n\ny8\n";
  RunHeadless(dir, seedKeys);
  // Three records make 768 bytes, so a seed chart that was not saved stops the test here, before
  // the long run.
  ASSERT_EQ(std::filesystem::file_size(dir.path() + "/CHART.ZOD"), 3u * 256u);
  ASSERT_EQ(CheckDatabaseInvariant(dir.path()), "");
  const std::string previous = std::filesystem::current_path().string();
  // Relative file names opened during the run now resolve inside the scratch directory, where the
  // checks look for the database.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const long budget = KeysFromEnvironment(200000);
  const char* seedText = std::getenv("CELESTRA_SOAK_SEED");
  const std::uint64_t seed = seedText != nullptr ? std::strtoull(seedText, nullptr, 10) : 12345;
  RandomTypist typist(seed, budget);
  // The typist and the machine share one seed, so CELESTRA_SOAK_SEED changes both together.
  platform::Pc pc(typist, std::make_unique<platform::VirtualClock>(), seed);
  pc.printer().SetSink("file:" + dir.path() + "/printer.out");
  pc.files().SetDataDirectories({CELESTRA_SOURCE_DATA_DIR});
  std::set<std::string> screens;
  std::uint64_t lastVersion = 0;
  long unchangedChecks = 0;
  std::string failure;
  typist.onKeys = [&](long typed) {
    // Keeps the first failing check's message. Setting failure does not interrupt the program; the
    // outer loop notices it once RunProgram returns or the keys run out.
    if (!failure.empty()) return;
    std::string problem = CheckDatabaseInvariant(dir.path());
    if (!problem.empty()) failure = "after " + std::to_string(typed) + " keys: " + problem;
    std::string dump = pc.screen().DumpUtf8();
    if (std::count(dump.begin(), dump.end(), '\n') != 25) failure = "screen is not 25 rows";
    // A screen is known by its first non-blank row, digits masked.
    std::size_t start = 0;
    while (start < dump.size() && dump[start] == '\n') ++start;
    std::string signature = dump.substr(start, dump.find('\n', start) - start);
    // Masking makes screens that differ only in their numbers count as one: rows reading 12:30 and
    // 12:31 both become ##:##.
    for (char& c : signature)
      if (c >= '0' && c <= '9') c = '#';
    screens.insert(signature.substr(0, 40));
    // Counts checks in a row that found the same screen version, and one change resets it. At 250
    // keys a check, 40 of them make the 10000 keys in the message.
    unchangedChecks = pc.screen().Version() == lastVersion ? unchangedChecks + 1 : 0;
    lastVersion = pc.screen().Version();
    if (unchangedChecks >= 40) failure = "no screen change for 10000 keys";
  };
  long runs = 0;
  // Each pass builds a new program on the same pc, typist and directory, so the key count and the
  // database carry over from run to run.
  while (typist.typed() < budget && failure.empty()) {
    shell::Program program(pc);
    app::AppState state(program);
    app::RegisterMenuItems(state);
    try {
      shell::RunProgram(program);  // returns when EXIT was chosen: start again
    } catch (const platform::ScriptExhausted&) {
    }
    // Reached after a normal return and after the exception alike, because pc outlives the program
    // and is used again by the next one.
    pc.files().CloseAll();
    ++runs;
  }
  // The working directory belongs to the whole process, so it is put back for whatever runs after
  // this test.
  chdir(previous.c_str());
  EXPECT_EQ(failure, "");
  // Covers the keys since the last periodic check: with a budget of 1100 that one came at 1000.
  std::string final = CheckDatabaseInvariant(dir.path());
  EXPECT_EQ(final, "");
  if (std::getenv("CELESTRA_SOAK_SCREENS") != nullptr)
    for (const auto& screen : screens) std::cout << "  screen: " << screen << "\n";
  std::cout << "soak: " << typist.typed() << " keys, " << runs << " program runs, "
            << screens.size() << " distinct screens\n";
}

}  // namespace
}  // namespace celestra::testing
