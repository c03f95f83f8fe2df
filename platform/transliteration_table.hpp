#pragma once
// The tables that tools/make_transliteration.py writes into platform/transliteration_table.cpp,
// each sorted by its first member (and the second).
#include <span>

namespace celestra::platform {

// A character the PC character set lacks and how it is written with the set's characters
// (UTF-8; empty for a sign that is dropped). The text is held in the entry itself rather than
// pointed to, so that the table has no addresses for the loader to relocate at every start.
struct WrittenLetter {
  char32_t code;
  char written[5];  // the longest is 4 bytes; a longer literal does not compile
};

// A letter and the combining accent after it that together are one letter.
struct ComposedLetter {
  char32_t base, mark, letter;
};

extern const std::span<const WrittenLetter> kWrittenLetters;
extern const std::span<const ComposedLetter> kComposedLetters;

}  // namespace celestra::platform
