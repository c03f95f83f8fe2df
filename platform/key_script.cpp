/*
 * Turns script text into key strings in one left-to-right scan that tries a line end, then a known
 * brace name, then a plain character at each position. The name table is built on the first call
 * and reused by later ones.
 */
#include "platform/key_script.hpp"

#include <array>
#include <utility>

#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"

namespace celestra::platform {
namespace {

std::vector<std::pair<std::string_view, std::string>> NamedKeys() {
  std::vector<std::pair<std::string_view, std::string>> named = {
      {"ESC", std::string(1, keys::kEsc)},
      {"ENTER", std::string(1, keys::kEnter)},
      {"TAB", std::string(1, keys::kTab)},
      {"BKSP", std::string(1, keys::kBackspace)},
      {"UP", keys::Extended(keys::kUp)},
      {"DOWN", keys::Extended(keys::kDown)},
      {"LEFT", keys::Extended(keys::kLeft)},
      {"RIGHT", keys::Extended(keys::kRight)},
      {"HOME", keys::Extended(keys::kHome)},
      {"END", keys::Extended(keys::kEnd)},
      {"PGUP", keys::Extended(keys::kPgUp)},
      {"PGDN", keys::Extended(keys::kPgDn)},
      {"INS", keys::Extended(keys::kIns)},
      {"DEL", keys::Extended(keys::kDel)},
      {"LBRACE", "{"},
  };
  static constexpr std::array<std::string_view, 10> kFunctionNames = {
      "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
  // The scan codes run on from kF1, so F10 gets 59 + 9 = 68.
  for (int i = 0; i < 10; ++i) named.emplace_back(kFunctionNames[i], keys::Extended(keys::kF1 + i));
  return named;
}

}  // namespace

std::vector<std::string> ParseKeyScript(std::string_view script) {
  static const auto named = NamedKeys();
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < script.size()) {
    char c = script[pos];
    if (c == '\r' || c == '\n') {
      out.emplace_back(1, keys::kEnter);
      // CR LF is one Enter and moves the position by 2, while LF CR gives two Enters.
      pos += (c == '\r' && pos + 1 < script.size() && script[pos + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (c == '{') {
      std::size_t close = script.find('}', pos);
      bool matched = false;
      if (close != std::string_view::npos) {
        std::string_view name = script.substr(pos + 1, close - pos - 1);
        for (const auto& [keyName, key] : named) {
          if (name == keyName) {
            out.push_back(key);
            pos = close + 1;
            matched = true;
            break;
          }
        }
      }
      // Without a match pos still stands on the brace, so "{UP" or "{up}" falls through and is
      // typed character by character.
      if (matched) continue;
    }
    // DecodeUtf8 has to move pos past the character, because nothing else on this path does and
    // the loop would not end.
    char32_t cp = DecodeUtf8(script, pos);
    out.emplace_back(1, static_cast<char>(UnicodeToCp437(cp)));
  }
  return out;
}

}  // namespace celestra::platform
