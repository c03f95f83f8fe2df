#pragma once
// The PC keyboard buffer. A key is one byte, or an extended key as the two-byte code
// "\0" + scan code (Up 72, Down 80, Left 75, Right 77, Home 71, End 79, PgUp 73, PgDn 81,
// Ins 82, Del 83, F1-F10 59-68).
#include <deque>
#include <optional>
#include <string>

namespace celestra::platform {

namespace keys {
inline constexpr char kEnter = 13;
inline constexpr char kEsc = 27;
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline std::string Extended(int scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}
inline constexpr int kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79,
                     kPgUp = 73, kPgDn = 81, kIns = 82, kDel = 83, kF1 = 59;
}  // namespace keys

class Keyboard {
 public:
  void Push(std::string key) { queue_.push_back(std::move(key)); }
  std::optional<std::string> Pop() {
    if (queue_.empty()) return std::nullopt;
    std::string key = std::move(queue_.front());
    queue_.pop_front();
    return key;
  }
  bool Empty() const { return queue_.empty(); }
  void Clear() { queue_.clear(); }

 private:
  std::deque<std::string> queue_;
};

}  // namespace celestra::platform
