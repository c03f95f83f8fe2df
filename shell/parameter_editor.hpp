#pragma once
// The set-up editor: every custom parameter on one 80x25 screen, in words, changed with the
// arrow keys and saved to CUSTOM.ZOD.
#include <string>

#include "shell/console.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::shell {

inline constexpr const char* kCustomFileName = "CUSTOM.ZOD";
// CUSTOM.ZOD holds eleven short numbers; anything longer is not a parameter file.
inline constexpr std::size_t kCustomFileLimit = 64 * 1024;

// CUSTOM.ZOD as the program reads it, with a sentence on what was found.
struct LoadedCustomFile {
  CustomParameters params;
  std::string state;  // "read", "missing", "damaged" or "unreadable"
  std::string message;
};
LoadedCustomFile ReadCustomFile(const std::string& path);

enum class EditorOutcome { kSaved, kLeftUnsaved };

// Runs the editor on the console until the user saves (F10 or the save item) or leaves (Esc,
// confirmed when something changed). Saving writes `path` atomically; a failed save is reported
// on the screen and the editor goes on.
EditorOutcome RunParameterEditor(Console& console, const std::string& path);

}  // namespace celestra::shell
