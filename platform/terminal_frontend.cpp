#include "platform/terminal_frontend.hpp"

#define NCURSES_WIDECHAR 1
#include <langinfo.h>
#include <linux/kd.h>
#include <ncurses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/braille_page.hpp"
#include "platform/canvas.hpp"
#include "platform/cp437.hpp"
#include "platform/interrupted.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "platform/sixel.hpp"
#include "platform/terminal_type.hpp"

namespace celestra::platform {
namespace {

volatile std::sig_atomic_t gSignal = 0;
bool gCursesActive = false;

void RestoreTerminal() {
  if (gCursesActive) {
    gCursesActive = false;
    endwin();
  }
}

void OnSignal(int sig) {
  if (gSignal != 0) {
    // A second signal while the program is busy: restore and leave at once, with the status
    // of an end by that signal.
    RestoreTerminal();
    _exit(128 + sig);
  }
  gSignal = sig;
}

// PC colour number to curses colour (the PC orders blue before red).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Writes all of text to the terminal, past interrupted and partial writes.
void WriteTerminal(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Asks the terminal for its primary device attributes and reports whether they list sixel
// graphics. Runs before curses starts, with the terminal briefly in raw mode; a terminal that
// does not answer within half a second has no sixel. What else is read is dropped, so that a
// late part of the reply cannot arrive later as typed keys.
bool TerminalAnswersSixel() {
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (RetryInterrupted([&] { return tcsetattr(STDIN_FILENO, TCSANOW, &raw); }) != 0) return false;
  WriteTerminal("\x1b[c");
  std::string reply;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&in, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;  // the time left is measured again
    if (ready <= 0) break;
    char buf[64];
    ssize_t n = RetryInterrupted([&] { return ::read(STDIN_FILENO, buf, sizeof buf); });
    if (n <= 0) break;
    reply.append(buf, static_cast<std::size_t>(n));
    const std::size_t start = reply.find("\x1b[?");
    if (start != std::string::npos && reply.find('c', start) != std::string::npos) break;
    if (reply.size() > 256) break;
  }
  tcflush(STDIN_FILENO, TCIFLUSH);
  RetryInterrupted([&] { return tcsetattr(STDIN_FILENO, TCSANOW, &saved); });
  return DeviceAttributesHaveSixel(reply);
}

// Whether the Linux console's font, read from its character map, has the braille characters.
bool ConsoleFontHasBraille(int fd) {
  unimapdesc map{};
  map.entry_ct = 0;
  map.entries = nullptr;
  // The first call only says how many entries there are.
  if (ioctl(fd, GIO_UNIMAP, &map) != 0 && errno != ENOMEM) return false;
  std::vector<unipair> entries(map.entry_ct);
  map.entries = entries.data();
  if (entries.empty() || ioctl(fd, GIO_UNIMAP, &map) != 0) return false;
  for (std::size_t i = 0; i < std::min<std::size_t>(map.entry_ct, entries.size()); ++i)
    if (entries[i].unicode >= 0x2800 && entries[i].unicode <= 0x28FF) return true;
  return false;
}

TerminalTraits ReadTerminalTraits() {
  TerminalTraits traits;
  const char* codeset = nl_langinfo(CODESET);
  traits.utf8Locale = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  char keyboardType = 0;
  traits.linuxConsole = ioctl(STDOUT_FILENO, KDGKBTYPE, &keyboardType) == 0;
  if (traits.linuxConsole) traits.consoleFontHasBraille = ConsoleFontHasBraille(STDOUT_FILENO);
  const char* term = std::getenv("TERM");
  traits.linuxTerminalType = term != nullptr && std::strncmp(term, "linux", 5) == 0;
  return traits;
}

// While the terminal is smaller than the PC screen, a notice is shown in its place; the screen
// is drawn again once the terminal is large enough.
bool TerminalTooSmall() {
  return LINES < Screen::kRows || COLS < Screen::kCols;
}

void ShowTooSmallNotice() {
  const std::string lines[] = {
      "TERMINAL TOO SMALL",
      "ENLARGE IT TO " + std::to_string(Screen::kCols) + " x " + std::to_string(Screen::kRows),
      "(NOW " + std::to_string(COLS) + " x " + std::to_string(LINES) + ")"};
  erase();
  curs_set(0);
  for (int row = 0; row < 3 && row < LINES; ++row) mvaddnstr(row, 0, lines[row].c_str(), COLS);
  refresh();
}

// Whether the terminal has gone away (its window closed) while no hang-up signal reached the
// program, as when it runs under a shell that ignores hang-ups: input then ends at once, and
// waiting for a key would spin for ever.
bool TerminalHungUp() {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  return poll(&in, 1, 0) > 0 && (in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

std::string KeyFromCurses(wint_t ch, bool isKeyCode) {
  if (isKeyCode) {
    switch (ch) {
      case KEY_UP:
        return keys::Extended(keys::kUp);
      case KEY_DOWN:
        return keys::Extended(keys::kDown);
      case KEY_LEFT:
        return keys::Extended(keys::kLeft);
      case KEY_RIGHT:
        return keys::Extended(keys::kRight);
      case KEY_HOME:
      case KEY_A1:
        return keys::Extended(keys::kHome);
      case KEY_END:
      case KEY_C1:
        return keys::Extended(keys::kEnd);
      case KEY_PPAGE:
      case KEY_A3:
        return keys::Extended(keys::kPgUp);
      case KEY_NPAGE:
      case KEY_C3:
        return keys::Extended(keys::kPgDn);
      case KEY_B2:
        return keys::Extended(76);
      case KEY_IC:
        return keys::Extended(keys::kIns);
      case KEY_DC:
        return keys::Extended(keys::kDel);
      case KEY_BACKSPACE:
        return std::string(1, keys::kBackspace);
      case KEY_ENTER:
        return std::string(1, keys::kEnter);
      default:
        if (ch >= KEY_F(1) && ch <= KEY_F(10))
          return keys::Extended(keys::kF1 + static_cast<int>(ch - KEY_F(1)));
        return "";
    }
  }
  if (ch == '\n' || ch == '\r') return std::string(1, keys::kEnter);
  if (ch == 127 || ch == 8) return std::string(1, keys::kBackspace);
  if (ch < 128) return std::string(1, static_cast<char>(ch));
  return std::string(1, static_cast<char>(UnicodeToCp437(static_cast<char32_t>(ch))));
}

}  // namespace

bool TerminationRequested() {
  return gSignal != 0;
}

bool TerminalFrontend::Start(bool forceMono, std::string& error) {
  if (!isatty(0) || !isatty(1)) {
    error = "standard input and output must be a terminal (use --keys FILE for scripted runs)";
    return false;
  }
  if (!TerminalTypeUsable(error)) return false;
  std::setlocale(LC_ALL, "");
  // A character the locale's character set cannot carry would be dropped by the terminal; it
  // is shown as the ASCII character that looks most like it.
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    glyphs_[static_cast<std::size_t>(code)] =
        std::wcrtomb(bytes, static_cast<wchar_t>(glyph), &state) == static_cast<std::size_t>(-1)
            ? static_cast<char32_t>(Cp437AsciiStandIn(static_cast<std::uint8_t>(code)))
            : glyph;
  }
  if (std::getenv("ESCDELAY") == nullptr) setenv("ESCDELAY", "25", 1);
  std::optional<bool> sixelSetting;
  switch (SixelChoiceFromEnvironment(std::getenv("CELESTRA_SIXEL"))) {
    case SixelChoice::kOn:
      sixelSetting = true;
      break;
    case SixelChoice::kOff:
      sixelSetting = false;
      break;
    case SixelChoice::kAsk:
      break;
  }
  graphicsChoice_ = ChooseGraphics(graphicsChoice_, sixelSetting, ReadTerminalTraits(),
                                   [] { return TerminalAnswersSixel(); });
  sixel_ = graphicsChoice_ == GraphicsChoice::kSixel;
  if (initscr() == nullptr) {
    error = "cannot start the terminal";
    return false;
  }
  gCursesActive = true;
  started_ = true;
  std::atexit(RestoreTerminal);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGQUIT, &action, nullptr);
  if (LINES < Screen::kRows || COLS < Screen::kCols) {
    Stop();
    error = "the terminal must be at least 80 columns by 25 rows (it is " + std::to_string(COLS) +
            " by " + std::to_string(LINES) + ")";
    return false;
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // COLORS and COLOR_PAIRS are known only once start_color has run.
  colour_ = false;
  if (!forceMono && has_colors() && start_color() == OK) colour_ = COLORS >= 8 && COLOR_PAIRS >= 64;
  if (colour_) {
    // One pair per foreground (8) x background (8); bright foregrounds add A_BOLD. Pair 0 is
    // the terminal's own colours, so the pairs start at 1 when there are 65 of them; with 64
    // (TERM=screen) black on black goes without a pair of its own.
    pairBase_ = COLOR_PAIRS > 64 ? 1 : 0;
    for (short bg = 0; bg < 8; ++bg)
      for (short fg = 0; fg < 8; ++fg)
        if (pairBase_ + bg * 8 + fg > 0)
          init_pair(static_cast<short>(pairBase_ + bg * 8 + fg), kCursesColour[fg],
                    kCursesColour[bg]);
  }
  MeasureCells();
  return true;
}

void TerminalFrontend::MeasureCells() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0 &&
      size.ws_xpixel >= size.ws_col && size.ws_ypixel >= size.ws_row) {
    cellWidth_ = size.ws_xpixel / size.ws_col;
    cellHeight_ = size.ws_ypixel / size.ws_row;
  } else {
    cellWidth_ = 8;
    cellHeight_ = 16;
  }
}

void TerminalFrontend::ShowPicture(const Canvas& canvas) {
  // xterm draws no sixel band that starts below the top of the screen's last text row, so the
  // picture ends one band into that row: the page's own bottom row is then shown whole.
  constexpr int kSixelBand = 6;
  const int height =
      std::min(Screen::kRows * cellHeight_, (Screen::kRows - 1) * cellHeight_ + kSixelBand);
  const IndexedPicture picture =
      TerminalPicture(canvas, originCol_ * cellWidth_, originRow_ * cellHeight_,
                      Screen::kCols * cellWidth_, height);
  // Cursor saved; the cursor moved home, so that the picture starts at the top-left also where
  // sixel display mode is not known; sixel display mode set, so that a picture as tall as the
  // screen does not scroll it; both undone afterwards.
  std::string out =
      "\x1b"
      "7\x1b[H\x1b[?80h";
  out += EncodeSixel(picture);
  out +=
      "\x1b[?80l\x1b"
      "8";
  WriteTerminal(out);
}

void TerminalFrontend::Stop() {
  if (!started_) return;
  started_ = false;
  RestoreTerminal();
}

void TerminalFrontend::Present(const Screen& screen, const Canvas& canvas) {
  if (!started_) return;
  if (gSignal != 0) throw InputClosed{gSignal};
  shownScreen_ = &screen;
  shownCanvas_ = &canvas;
  if (TerminalTooSmall()) {
    ShowTooSmallNotice();
    pictureShown_ = false;
    return;
  }
  const bool graphics = canvas.IsGraphics();
  // The PC screen sits in the middle of a larger terminal.
  const int originRow = (LINES - Screen::kRows) / 2;
  const int originCol = (COLS - Screen::kCols) / 2;
  if (originRow != originRow_ || originCol != originCol_) {
    originRow_ = originRow;
    originCol_ = originCol;
    erase();
    pictureShown_ = false;
    clearok(curscr, TRUE);
  }
  const bool braille = graphics && !sixel_;
  BraillePage braillePage;
  if (braille) braillePage = DrawBraillePage(screen, canvas);
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& cell = screen.At(row, col);
      char32_t glyph = glyphs_[cell.code];
      int fg = cell.fg;
      int bg = cell.bg;
      if (graphics) {
        fg = 15;
        bg = 0;
        if (sixel_) {
          // A sixel picture holds the page's text as well as its drawing. The cells under it
          // keep the text, for the terminal's copy and search, but black on black, so that it
          // is seen once, in the picture, and never beside it in the terminal's font.
          fg = 0;
          if (!colour_) glyph = U' ';
        } else {
          const BrailleCell& dots =
              braillePage[static_cast<std::size_t>((row - 1) * Screen::kCols + (col - 1))];
          glyph = dots.glyph;
          fg = dots.fg;
        }
      }
      attr_t attrs = A_NORMAL;
      short pair = 0;
      if (colour_) {
        if (pairBase_ == 0 && (bg & 7) == 0 && (fg & 7) == 0) {
          // Black on black without its pair: a blank in white on black; dark grey shows as
          // light grey.
          if (fg < 8) glyph = U' ';
          fg = 7;
        }
        pair = static_cast<short>(pairBase_ + (bg & 7) * 8 + (fg & 7));
        if (fg >= 8) attrs |= A_BOLD;
      } else if (fg >= 8 && !graphics) {
        attrs |= A_BOLD;
      }
      wchar_t text[2] = {static_cast<wchar_t>(glyph), 0};
      cchar_t cc;
      setcchar(&cc, text, attrs, pair, nullptr);
      mvadd_wch(originRow_ + row - 1, originCol_ + col - 1, &cc);
    }
  }
  // The PC shows no cursor on a graphics page.
  if (screen.CursorVisible() && !graphics) {
    curs_set(1);
    move(originRow_ + screen.Row() - 1, originCol_ + screen.Col() - 1);
  } else {
    curs_set(0);
  }
  if (pictureShown_ && !(graphics && sixel_)) {
    // Back to text: a full repaint clears the picture off the terminal.
    pictureShown_ = false;
    clearok(curscr, TRUE);
  }
  refresh();
  if (graphics && sixel_ &&
      (!pictureShown_ || pictureCanvas_ != canvas.Version() ||
       pictureScreen_ != screen.Version())) {
    ShowPicture(canvas);
    pictureShown_ = true;
    pictureCanvas_ = canvas.Version();
    pictureScreen_ = screen.Version();
  }
}

std::optional<std::string> TerminalFrontend::ReadKey(int timeoutMs) {
  timeout(timeoutMs);
  wint_t ch = 0;
  int kind = get_wch(&ch);
  if (gSignal != 0) throw InputClosed{gSignal};
  if (kind == ERR) return std::nullopt;
  if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
    // New cell sizes: the screen is drawn again and the picture sent again at the new size.
    MeasureCells();
    pictureShown_ = false;
    if (shownScreen_ != nullptr && shownCanvas_ != nullptr) {
      clearok(curscr, TRUE);
      Present(*shownScreen_, *shownCanvas_);
    }
    return std::nullopt;
  }
  if (kind != KEY_CODE_YES && ch == 3) throw InputClosed{SIGINT};  // Ctrl-C ends the program
  // Keys typed while the screen cannot be seen would answer questions the user does not see.
  if (TerminalTooSmall()) return std::nullopt;
  std::string key = KeyFromCurses(ch, kind == KEY_CODE_YES);
  if (key.empty()) return std::nullopt;
  return key;
}

std::string TerminalFrontend::WaitKey() {
  for (;;) {
    if (auto key = ReadKey(100)) return *key;
    if (getppid() == 1 && !isatty(0)) throw InputClosed{SIGHUP};
    if (TerminalHungUp()) throw InputClosed{SIGHUP};
  }
}

std::optional<std::string> TerminalFrontend::PollKey() {
  return ReadKey(0);
}

bool TerminalFrontend::EscapePressed() {
  auto key = ReadKey(0);
  return key && *key == std::string(1, keys::kEsc);
}

void TerminalFrontend::DiscardTypeahead() {
  if (started_) flushinp();
}

void TerminalFrontend::Beep() {
  if (started_) beep();
}

}  // namespace celestra::platform
