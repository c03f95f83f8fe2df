/*
 * Stands in for a terminal by serving a fixed list of keys, where the position next_ decides both
 * whether keys remain and whether the run has been ended early.
 */
#pragma once
// The headless frontend: keys come from a script, nothing is drawn until the script is used up.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/frontend.hpp"

namespace celestra::platform {

class HeadlessFrontend : public Frontend {
 public:
  HeadlessFrontend(std::vector<std::string> keys, bool monochrome)
      : keys_(std::move(keys)), monochrome_(monochrome) {}

  bool ColorDisplay() const override { return !monochrome_; }
  bool GraphicsAvailable() const override { return true; }
  void Present(const Screen&, const Canvas&) override {}
  std::string WaitKey() override;
  std::optional<std::string> PollKey() override;
  bool EscapePressed() override;
  bool KeysUsedUp() const override { return next_ >= keys_.size(); }
  bool Scripted() const override { return true; }
  void EndScript(const std::string& reason) override {
    endReason_ = reason;
    // Skips the unread keys, so KeysUsedUp turns true at once: with 5 keys and next_ at 2, next_
    // becomes 5.
    next_ = keys_.size();
  }
  std::string EndReason() const override { return endReason_; }
  // Does nothing because the whole script is there from the start, and discarding would lose keys
  // meant for later prompts.
  void DiscardTypeahead() override {}
  void Beep() override {}

 private:
  std::vector<std::string> keys_;
  std::size_t next_ = 0;
  bool monochrome_;
  std::string endReason_;
};

}  // namespace celestra::platform
