#pragma once
// Text that comes in from outside as UTF-8 (the options of the batch commands, the rows of an
// import, names from the gazetteer) turned into the PC character set (CP437) that the program
// holds its text in. Characters the set has are kept; letters it lacks are written with its
// letters (Ł as L, ő as ö, Ж as Zh; see tools/make_transliteration.py), and a letter followed by
// a combining accent is first made one letter. Keys typed into the interactive program do not
// come this way: each key is one character, and one the set lacks is "?".
#include <string>
#include <string_view>

namespace celestra::platform {

struct ProgramText {
  std::string text;     // CP437
  std::string lacking;  // the characters the set lacks, UTF-8, each once, ", " between them
  std::string problem;  // why the text cannot be taken; empty when it can
  bool WrittenOtherwise() const { return !lacking.empty(); }
};

// `what` names the text in a problem ("the first name", "--name"). A problem is invalid UTF-8,
// a control character, a character the program can neither show nor write otherwise, a
// character that maps to one of the set's codes below 32 (which cannot be typed), and with
// `strict` any character the set lacks.
ProgramText ToProgramText(std::string_view utf8, const std::string& what, bool strict);

// The line for standard error when a text was written otherwise:
// "--name 'Łukasz Şule' is written 'Lukasz Sule' (the PC character set has no Ł, Ş)".
std::string WrittenOtherwiseNote(const std::string& what, std::string_view utf8,
                                 const ProgramText& converted);

}  // namespace celestra::platform
