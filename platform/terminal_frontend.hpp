#pragma once
// The terminal frontend on ncurses: draws the 80x25 screen in the 16 PC colours, shows the
// graphics page as braille dots under its text (or, on a terminal that draws sixel images, as a
// picture in real pixels over the screen area), and turns terminal keys into PC key codes.
// The terminal is restored on every way out: normal exit, Ctrl-C, SIGTERM, SIGHUP, end of input.
#include <array>
#include <cstdint>
#include <string>

#include "platform/frontend.hpp"
#include "platform/graphics_choice.hpp"

namespace celestra::platform {

class TerminalFrontend : public Frontend {
 public:
  void SetGraphicsChoice(GraphicsChoice choice) { graphicsChoice_ = choice; }
  // Starts curses; returns false (with the reason in error) when the terminal cannot be used.
  bool Start(bool forceMono, std::string& error);
  // Restores the terminal; safe to call more than once.
  void Stop();
  ~TerminalFrontend() override { Stop(); }

  bool ColorDisplay() const override { return colour_; }
  bool GraphicsAvailable() const override { return graphicsChoice_ != GraphicsChoice::kOff; }
  void Present(const Screen& screen, const Canvas& canvas) override;
  std::string WaitKey() override;
  std::optional<std::string> PollKey() override;
  bool EscapePressed() override;
  void DiscardTypeahead() override;
  void Beep() override;

  // Whether the graphics page is sent as sixel pictures.
  bool SixelPictures() const { return sixel_; }

 private:
  std::optional<std::string> ReadKey(int timeoutMs);
  // Measures the text cells in pixels from the terminal's window size; a fixed 8x16 when the
  // terminal does not say.
  void MeasureCells();
  // Sends the graphics page as a sixel image over the screen area; the cursor stays put.
  void ShowPicture(const Canvas& canvas);
  bool started_ = false;
  bool colour_ = false;
  // What each CP437 code is drawn as in the terminal's character set.
  std::array<char32_t, 256> glyphs_{};
  int pairBase_ = 0;
  // Sixel pictures: whether the terminal draws them, the cell size they are scaled to, and the
  // page and screen versions of the picture last sent (sent again only when either changed).
  bool sixel_ = false;
  GraphicsChoice graphicsChoice_ = GraphicsChoice::kAuto;
  // The top-left cell of the PC screen in the terminal (it is centred in a larger one).
  int originRow_ = 0;
  int originCol_ = 0;
  int cellWidth_ = 8;
  int cellHeight_ = 16;
  bool pictureShown_ = false;
  std::uint64_t pictureCanvas_ = 0;
  std::uint64_t pictureScreen_ = 0;
  // The screen and page last presented, drawn again when the terminal is resized.
  const Screen* shownScreen_ = nullptr;
  const Canvas* shownCanvas_ = nullptr;
};

// Set when a terminating signal arrived; checked while waiting for keys.
bool TerminationRequested();

}  // namespace celestra::platform
