/*
 * Loads the user's parameters, then runs the main menu until EXIT or EndProgram. RunProgram
 * repeats MainMenuPass, which prepares the display, draws the menu and calls the chosen item's
 * action; exceptions from an item come back to RunProgram, which closes the files and starts again
 * at the display detection. All steps share the Program object with its console, settings and
 * failure handler. BatchSettings builds settings from the same parameters without a console.
 */
#include "shell/main_loop.hpp"

#include <cerrno>
#include <cmath>
#include <limits>
#include <new>

#include "platform/checked_files.hpp"
#include "shell/format.hpp"
#include "shell/parameter_editor.hpp"
#include "shell/steps.hpp"
#include "shell/tables.hpp"

namespace celestra::shell {

// Start-up goes on whatever happens to the file: a Failure is reported through the handler and
// replaced by all-zero parameters.
void LoadCustomParameters(Program& program) {
  auto& files = program.console.pc().files();
  CustomParameters params;
  try {
    // Only the start of the file that holds the eleven values is read: a file that goes on
    // beyond them (blank lines, notes) keeps its settings however long it is, and one whose
    // values do not fit within kCustomFileLimit is refused as too long.
    files.OpenInput(1, kCustomFileName, steps::kCustomFileOpen, std::numeric_limits<long>::max());
    std::string text = files.ReadBytes(1, kCustomFileLimit, steps::kCustomFileRead);
    // Asked before the file is closed; it tells whether the text was cut at the limit.
    const bool more = !files.AtEnd(1);
    files.Close(1, steps::kCustomFileRead);
    // The length matters only for a cut text. A short file may hold fewer than eleven values, and
    // the missing ones count as 0.
    if (more) {
      const std::size_t length = CustomValuesLength(text);
      if (length == std::string_view::npos)
        throw Failure{platform::errors::kPathFileAccess, steps::kCustomFileOpen};
      text.resize(length);
    }
    // The inner try turns a number out of range into a Failure, so that the outer catch handles it
    // like a read error.
    try {
      params = ParseCustomParameters(text);
    } catch (const CustomValueError&) {
      throw Failure{kOverflow, steps::kCustomFileRead};
    }
  } catch (const Failure& failure) {
    // The failure may have come while file 1 was open.
    files.CloseAll();
    // The handler's answer for a missing file needs no key; after other failures the wait keeps
    // the message on the screen.
    if (program.handler.Handle(failure) != Resume::kCustomDefaults) {
      // Any other failure reading the file was reported; start-up goes on with defaults.
      program.console.WaitKey();
    }
    // All zeros still give usable settings: Placidus, tropical, colour 14 on 0.
    params = CustomParameters{};
  }
  ApplyCustomParameters(program.settings, params);
  program.console.SetTextColours(program.settings.foreground, program.settings.background);
}

// A given argument is parsed in place of the file, which is then not read. A missing file is no
// error and yields all zeros; other read errors are thrown as UnusableInput. A number out of range
// leaves as CustomValueError, for the caller to catch.
Settings BatchSettings(const std::string* customArgument) {
  std::string text;
  if (customArgument != nullptr) {
    text = *customArgument;
  } else if (const int err = ReadCustomText(kCustomFileName, kCustomFileLimit, text);
             err != 0 && err != ENOENT) {
    const platform::FileProblem problem = err == EINVAL  ? platform::FileProblem::kNotRegular
                                          : err == EFBIG ? platform::FileProblem::kTooLarge
                                                         : platform::FileProblem::kSystem;
    throw platform::UnusableInput{
        std::string(kCustomFileName) + ": " +
        platform::FileProblemText(problem, err, static_cast<long>(kCustomFileLimit))};
  }
  Settings settings;
  ApplyCustomParameters(settings, ParseCustomParameters(text));
  return settings;
}

// Shows the settings in force and asks for one choice, the initial display format. Nothing is
// written to the parameter file, and the other settings stay as they are.
void CustomSetupScreen(Program& program) {
  Console& c = program.console;
  Settings& s = program.settings;
  const auto& p = s.params;
  for (;;) {
    c.ScreenReset();
    c.PrintAt(1, 30, "CUSTOM SET-UP");
    c.PrintAt(3, 1, "Default initial chart output does not use graphics.");
    c.PrintAt(4, 1, "Display initial output in graphic chartwheel format (Y/N) ?");
    c.PrintAt(15, 12, "Custom Parameters Set Through Running PARMEDIT.COM");
    c.PrintAt(16, 12, std::string(50, '-'));
    c.Locate(18, 1);
    std::string house = "House System: " + s.houseSystemName;
    // Parameter values 3 and 4 share the name EQUAL, so the style has to come from the parameter
    // itself.
    if (s.houseSystemName == "EQUAL")
      house += p[1] == 4 ? " HOUSE, EASTERN STYLE" : " HOUSE, WESTERN STYLE";
    c.PrintLine(house);
    c.PrintLine("Zodiac: " + s.zodiacName);
    auto yes = [](int flag) { return flag != 0 ? "YES" : "NO"; };
    c.PrintLine(std::string("Planets: Ascendant ") + yes(s.ascendantSwitch) + "  Midheaven " +
                yes(s.midheavenSwitch) + "  Moon's Nodes: " + yes(s.nodesSwitch) +
                "  Part of Fortune " + yes(s.fortuneSwitch));
    c.PrintLine(std::string("Hardcopy Output: ") + (p[6] == 2 ? "ASCII FILE" : "PRINTER"));
    static const char* kPlanets[] = {"",        "SUN",    "MOON",   "MERCURY", "VENUS", "MARS",
                                     "JUPITER", "SATURN", "URANUS", "NEPTUNE", "PLUTO"};
    // Values outside the list fall back to MARS, and a duration outside 1 to 12 to 6 months.
    std::string planet = (p[7] >= 1 && p[7] <= 10) ? kPlanets[p[7]] : "MARS";
    int months = (p[8] < 1 || p[8] > 12) ? 6 : p[8];
    c.PrintLine("Transits List Starting Planet: " + planet + "   Duration:" +
                PlainNumber(static_cast<float>(months)) + "MONTH" + (p[8] == 1 ? "." : "S."));
    // The question is printed again over its first copy, so that the cursor ends up right behind
    // it for the answer.
    c.Locate(4, 1);
    c.ShowCursor(true);
    c.Print("Display initial output in graphic chartwheel format (Y/N) ? ");
    int answer = c.AskYesNo();
    // The chartwheel needs colour graphics: on a monochrome display a yes is refused, and the
    // screen is drawn and asked again.
    if (answer == 1 && c.MonochromeFlag() == 1) {
      c.PrintAt(13, 1, "ERROR - COLOR GRAPHICS CARD MISSING - CANNOT SELECT CHARTWHEEL OPTION    ");
      c.WaitKey();
      c.PrintAt(13, 1, std::string(80, ' '));
      continue;
    }
    s.InitialDisplayFormat = answer;
    return;
  }
}

void DetectDisplay(Program& program) {
  program.console.screen().Clear();
  // Only ever sets the monochrome state; a colour display leaves it as it was.
  if (!program.console.pc().frontend().ColorDisplay()) program.console.SetMonochrome();
}

void StarfieldIntro(Program& program) {
  auto& pc = program.console.pc();
  auto& random = pc.random();
  // Seeded from the time of day, so the sky differs between runs.
  random.Randomize(pc.clock().SecondsSinceMidnight());
  auto& canvas = pc.canvas();
  for (int i = 1; i <= 380; ++i) {
    int x = static_cast<int>(std::floor(random.Uniform() * 640));
    int y = static_cast<int>(std::floor(random.Uniform() * 200));
    canvas.SetPixel(x, y, 1);
    // Every twentieth star, 19 of the 380, becomes a cross of five pixels.
    if (i % 20 == 0) {
      canvas.SetPixel(x + 1, y, 1);
      canvas.SetPixel(x - 1, y, 1);
      canvas.SetPixel(x, y - 1, 1);
      canvas.SetPixel(x, y + 1, 1);
    }
  }
}

void DrawMainMenu(Console& c, const std::vector<MenuItem>& menu) {
  c.PrintAt(4, 31, "MAIN MENU");
  c.PrintAt(5, 31, "---------");
  auto draw = [&c](int key, const char* title) {
    // Keys up to 5 go in the left column and the others in the right, two rows apart: key 3 lands
    // on row 11, column 7, and key 8 on row 11, column 47.
    const bool left = key <= 5;
    c.PrintAt(7 + 2 * (left ? key - 1 : key - 6), left ? 7 : 47,
              PlainNumber(static_cast<float>(key)) + "  " + title);
  };
  for (const MenuItem& item : menu) draw(item.key, item.title);
  draw(kExitKey, "EXIT");
}

int MenuChoiceFromAnswer(const std::string& answer) {
  // The fraction is cut downwards, so "2.9" chooses 2; an answer that is no number gives 0, which
  // the menu refuses.
  return Floor(LeadingNumber(answer));
}

namespace {

// One pass of the main loop; returns false when the user chose EXIT.
bool MainMenuPass(Program& program) {
  Console& c = program.console;
  auto& pc = c.pc();
  c.screen().Clear();
  // Cleared on each pass, so that a mark left by an earlier menu item does not carry over.
  program.FromSavedChartFlag = 0;
  if (c.MonochromeFlag() == 1) {
    pc.SetVideoMode(platform::VideoMode::kText);
  } else if (pc.frontend().GraphicsAvailable()) {
    pc.SetVideoMode(platform::VideoMode::kHires);
    StarfieldIntro(program);
  } else {
    pc.SetVideoMode(platform::VideoMode::kText);
    c.screen().Clear();
    // Without graphics the console is switched to monochrome, so later passes take the first
    // branch.
    c.SetMonochrome();
  }
  int choice = 0;
  for (;;) {
    DrawMainMenu(c, program.menu);
    c.Locate(22, 30);
    c.ShowCursor(true);
    choice = MenuChoiceFromAnswer(c.PromptLine("CHOICE "));
    if (choice >= 1 && choice <= kExitKey) break;
    c.Locate(23, 49);
    c.PrintLine("NOT AN OPTION - REENTER CHOICE");
  }
  if (choice == kExitKey) return false;
  // A number in range without an item or an action does nothing, and the menu comes up again.
  for (const MenuItem& item : program.menu)
    if (item.key == choice && item.action) item.action();
  return true;
}

}  // namespace

void RunProgram(Program& program) {
  Tables();
  // Stands outside the try because it deals with its own read failures. It must come before the
  // first pass, as it sets the text colours.
  LoadCustomParameters(program);
  for (;;) {
    DetectDisplay(program);
    try {
      // A normal return from an item goes straight to the next pass; an exception leaves this loop
      // and reaches the common steps at the end of the outer one.
      while (MainMenuPass(program)) {
      }
      program.console.pc().files().CloseAll();
      return;
    } catch (const Failure& failure) {
      // A failure no menu item handled: report it, then back to the main menu.
      program.handler.Handle(failure);
    } catch (const std::bad_alloc&) {
      // Memory exhausted inside a menu item: reported as the PC's out-of-memory error.
      program.handler.Handle(Failure{7, steps::kMenuItem});
    } catch (const BackToMainMenu&) {
    } catch (const EndProgram&) {
      // An item can end the program from any depth by throwing EndProgram; the files are closed as
      // on EXIT, with no wait for a key.
      program.console.pc().files().CloseAll();
      return;
    }
    // Reached after a failure or BackToMainMenu. Closing frees the file numbers for the next item,
    // and the key wait lets the user read the message before DetectDisplay clears the screen.
    program.console.pc().files().CloseAll();
    program.console.WaitKey();
  }
}

}  // namespace celestra::shell
