// UTF-8 from outside into the PC character set: kept, written otherwise, or refused.
#include "platform/program_text.hpp"

#include <gtest/gtest.h>

#include "platform/cp437.hpp"
#include "platform/transliteration_table.hpp"

namespace celestra::platform {
namespace {

TEST(ProgramText, LettersTheSetHasAreKeptOthersWrittenWithItsLetters) {
  struct Case {
    const char* utf8;
    const char* written;  // UTF-8 of the CP437 result
    const char* lacking;
  };
  const Case cases[] = {
      {"José Müller", "José Müller", ""},
      {"Ñandú Çelik Åsa Øre", "Ñandú Çelik Åsa Öre", "Ø"},
      {"Łukasz Şule", "Lukasz Sule", "Ł, Ş"},
      {"Erdős Győző Űrsula", "Erdös Gyözö Ürsula", "ő, Ű"},
      {"Dvořák Čapková Žižek", "Dvorák Capková Zizek", "ř, Č, Ž, ž"},
      {"Ștefan Țurcanu", "Stefan Turcanu", "Ș, Ț"},
      {"Nguyễn Thị Ánh", "Nguyên Thi Anh", "ễ, ị, Á"},
      {"Þóra Guðrún", "Thóra Gudrún", "Þ, ð"},
      {"Straße ẞ Œuvre", "Straße SS OEuvre", "ẞ, Œ"},
      {"Jürgen Groß", "Jürgen Groß", ""},
      {"O’Brien – Smith", "O'Brien - Smith", "’, –"},
      {"Москва Юлия", "Moskva Yuliya", "М, о, с, к, в, а, Ю, л, и, я"},
      {"Σωκράτης", "Sokratis", "Σ, ω, κ, ρ, ά, τ, η, ς"},
      // Polytonic Greek: its breathings and accents go as the monotonic ones do.
      {"Ἀριστοτέλης Ὅμηρος", "Aristotelis Omiros", "Ἀ, ρ, ι, σ, τ, ο, έ, λ, η, ς, Ὅ, μ"},
      // A letter and a combining accent after it are one letter first.
      {"Jose\xCC\x81 Mu\xCC\x88ller", "José Müller", ""},
      {"Lukas\xCC\x8C", "Lukas", "š"},
      {"", "", ""},
      {"?", "?", ""},
  };
  for (const auto& c : cases) {
    const ProgramText got = ToProgramText(c.utf8, "the name", false);
    EXPECT_EQ(got.problem, "") << c.utf8;
    EXPECT_EQ(Cp437ToUtf8(got.text), c.written) << c.utf8;
    EXPECT_EQ(got.lacking, c.lacking) << c.utf8;
    EXPECT_EQ(got.WrittenOtherwise(), *c.lacking != '\0') << c.utf8;
  }
  // The set's own codes, not a stand-in: é is 130, ü 129.
  EXPECT_EQ(ToProgramText("éü", "x", false).text, "\x82\x81");
}

TEST(ProgramText, TextThatCannotBeTakenIsRefusedWithItsReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"Jos\xC3", "the name is not valid UTF-8"},
      {"Jos\xE9", "the name is not valid UTF-8"},  // Latin-1, not UTF-8
      // Longer forms than the character needs: "/" as C0 AF, "A" in three bytes, U+07FF in four.
      {"J\xC0\xAFN", "the name is not valid UTF-8"},
      {"\xE0\x81\x81", "the name is not valid UTF-8"},
      {"\xF0\x80\x9F\xBF", "the name is not valid UTF-8"},
      {"\xED\xA0\x80", "the name is not valid UTF-8"},      // a surrogate half
      {"\xF4\x90\x80\x80", "the name is not valid UTF-8"},  // past U+10FFFF
      {"Jo\tse", "the name holds a control character"},
      {"Jo\xC2\x85se", "the name holds a control character"},
      {"\xE4\xB8\xAD", "the name holds a character the program cannot show"},
      {"\xE2\x98\xBA", "the name holds a character that cannot be typed"},  // CP437 code 1
  };
  for (const auto& [utf8, problem] : cases) {
    const ProgramText got = ToProgramText(utf8, "the name", false);
    EXPECT_EQ(got.problem, problem) << utf8;
  }
  // Strict: the set's own letters pass, any other is refused.
  EXPECT_EQ(ToProgramText("José", "--name", true).problem, "");
  EXPECT_EQ(ToProgramText("Łukasz Şule", "--name", true).problem,
            "--name holds Ł, Ş, which the PC character set lacks (without --strict-names it is "
            "written 'Lukasz Sule')");
  const ProgramText changed = ToProgramText("Łukasz", "--name", false);
  EXPECT_EQ(WrittenOtherwiseNote("--name", "Łukasz", changed),
            "--name 'Łukasz' is written 'Lukasz' (the PC character set has no Ł)");
}

TEST(ProgramText, TablesAreSortedAndWriteOnlyWhatTheSetHas) {
  for (std::size_t i = 1; i < kWrittenLetters.size(); ++i)
    EXPECT_LT(kWrittenLetters[i - 1].code, kWrittenLetters[i].code) << i;
  for (std::size_t i = 1; i < kComposedLetters.size(); ++i) {
    const auto& a = kComposedLetters[i - 1];
    const auto& b = kComposedLetters[i];
    EXPECT_TRUE(a.base < b.base || (a.base == b.base && a.mark < b.mark)) << i;
  }
  for (const auto& letter : kWrittenLetters) {
    const std::string written = Utf8ToCp437(letter.written);
    EXPECT_EQ(Cp437ToUtf8(written), letter.written) << static_cast<unsigned>(letter.code);
  }
}

}  // namespace
}  // namespace celestra::platform
