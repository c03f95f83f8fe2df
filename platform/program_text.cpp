/*
 * Converts outside text in two passes. The first decodes and checks the characters, joining each
 * combining mark to the letter before it where the two make one; the second maps the result to
 * CP437 or to a spelling from the transliteration table. Failures are reported in `problem`, so
 * the other fields count as a result only while it is empty.
 */
#include "platform/program_text.hpp"

#include <algorithm>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/transliteration_table.hpp"

namespace celestra::platform {
namespace {

// The Greek letters that CP437 has are mathematical signs on its screen; a Greek name is
// written in Latin letters throughout rather than partly in those signs.
bool IsGreek(char32_t cp) {
  return cp >= 0x0370 && cp <= 0x03FF;
}

const char* WrittenAs(char32_t cp) {
  // The search needs the table sorted by code. It stops at the first entry not below `cp`, which
  // may be a neighbour, hence the equality test.
  auto it = std::lower_bound(kWrittenLetters.begin(), kWrittenLetters.end(), cp,
                             [](const WrittenLetter& w, char32_t c) { return w.code < c; });
  return it != kWrittenLetters.end() && it->code == cp ? it->written : nullptr;
}

// The one letter that `base` and the combining `mark` after it make, or 0.
char32_t Composed(char32_t base, char32_t mark) {
  // The table must be sorted by base and then by mark, the order in which the pairs compare.
  auto it = std::lower_bound(kComposedLetters.begin(), kComposedLetters.end(),
                             std::pair{base, mark}, [](const ComposedLetter& c, const auto& key) {
                               return std::pair{c.base, c.mark} < key;
                             });
  return it != kComposedLetters.end() && it->base == base && it->mark == mark ? it->letter : 0;
}

}  // namespace

ProgramText ToProgramText(std::string_view utf8, const std::string& what, bool strict) {
  ProgramText out;
  // Printable ASCII is the same in CP437 and composes with nothing: the common case, taken
  // without decoding.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    // Empty text also comes this way and is accepted.
    out.text.assign(utf8);
    return out;
  }
  std::vector<char32_t> letters;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = DecodeUtf8(utf8, pos);
    if (cp == 0xFFFD) {
      out.problem = what + " is not valid UTF-8";
      return out;
    }
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
      out.problem = what + " holds a control character";
      return out;
    }
    // The last letter may itself be a composed one, so a second mark can still join it.
    const char32_t one = letters.empty() ? 0 : Composed(letters.back(), cp);
    if (one != 0)
      letters.back() = one;
    else
      letters.push_back(cp);
  }
  std::vector<char32_t> lacking;
  for (const char32_t cp : letters) {
    const std::uint8_t code = UnicodeToCp437(cp);
    // '?' is also the answer for a character without a code, so only a real question mark may keep
    // it.
    if (!IsGreek(cp) && (code != '?' || cp == U'?')) {
      if (code < 0x20 || code == 0x7F) {
        out.problem = what + " holds a character that cannot be typed";
        return out;
      }
      out.text += static_cast<char>(code);
      continue;
    }
    const char* written = WrittenAs(cp);
    if (written == nullptr) {
      out.problem = what + " holds a character the program cannot show";
      return out;
    }
    // Each character is listed once, in order of first appearance.
    if (std::find(lacking.begin(), lacking.end(), cp) == lacking.end()) {
      lacking.push_back(cp);
      if (!out.lacking.empty()) out.lacking += ", ";
      AppendUtf8(out.lacking, cp);
    }
    out.text += Utf8ToCp437(written);
  }
  // Tested after the loop, so that the message can list all lacking characters and show the whole
  // text as written.
  if (strict && !lacking.empty()) {
    out.problem = what + " holds " + out.lacking + ", which the PC character set lacks (without " +
                  "--strict-names it is written '" + Cp437ToUtf8(out.text) + "')";
    out.text.clear();
  }
  return out;
}

std::string WrittenOtherwiseNote(const std::string& what, std::string_view utf8,
                                 const ProgramText& converted) {
  return what + " '" + std::string(utf8) + "' is written '" + Cp437ToUtf8(converted.text) +
         "' (the PC character set has no " + converted.lacking + ")";
}

}  // namespace celestra::platform
