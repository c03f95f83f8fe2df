/*
 * Shows the custom parameters as a list of rows and changes them in memory until the user saves or
 * leaves. The constructor loads the file into two copies, one to edit and one to compare with; Run
 * then redraws the whole screen, waits for a key and acts on it, over and over. The meaning of the
 * stored numbers comes from the settings functions (DescribeSettings, StepSetting, SetSetting), so
 * the editor itself handles names, words and rows. Saving applies the differences between the two
 * copies to the file's present content.
 */
#include "shell/parameter_editor.hpp"

#include <cerrno>
#include <cstring>

#include "platform/file_lock.hpp"
#include "platform/small_file.hpp"
#include "shell/custom_file_update.hpp"
#include "shell/parameter_settings.hpp"

namespace celestra::shell {
namespace {

namespace keys = platform::keys;

// The thirteen settings take rows 4 to 16, one each, in the order of SettingNames; the save item
// on row 18 leaves room for one more.
constexpr int kFirstSettingRow = 4;
constexpr int kValueColumn = 34;
constexpr int kStatusRow = 25;
constexpr int kSaveRow = 18;
constexpr int kLeaveRow = 19;
constexpr int kStoredRow = 21;
constexpr int kHintRow = 23;
constexpr char kMarker = 16;  // the solid right-pointing triangle of the PC font

std::string Padded(std::string text, std::size_t width) {
  // Cuts long text as well as filling short text, so a printed field covers exactly its width and
  // wipes what stood there.
  if (text.size() > width) text.resize(width);
  text.resize(width, ' ');
  return text;
}

class Editor {
 public:
  Editor(Console& console, std::string path) : c_(console), path_(std::move(path)) {
    // Reads through path_ because the argument has been moved from by now.
    LoadedCustomFile file = ReadCustomFile(path_);
    params_ = file.params;
    original_ = file.params;
    fileMessage_ = file.message;
  }

  EditorOutcome Run() {
    for (;;) {
      Draw();
      std::string key = c_.pc().WaitKey();
      // A message from the last action stays for one drawing: it is cleared once the next key
      // arrives, before that key can set a new one.
      status_.clear();
      // The two extra rows are the save item and, after it, the leave item.
      auto count = static_cast<int>(SettingNames().size()) + 2;
      if (key == keys::Extended(keys::kUp)) {
        // Adding count first keeps the remainder from going negative: with 15 rows, Up on row 0
        // gives 14, the leave item.
        row_ = (row_ + count - 1) % count;
      } else if (key == keys::Extended(keys::kDown) || key == std::string(1, keys::kTab)) {
        row_ = (row_ + 1) % count;
      } else if (key == keys::Extended(keys::kHome)) {
        row_ = 0;
      } else if (key == keys::Extended(keys::kEnd)) {
        row_ = count - 1;
      } else if (key == keys::Extended(keys::kLeft) || key == keys::Extended(keys::kRight)) {
        if (OnSetting()) StepSetting(params_, Name(), key == keys::Extended(keys::kLeft) ? -1 : 1);
      } else if (key == keys::Extended(keys::kF1 + 9)) {
        if (Save()) return EditorOutcome::kSaved;
      } else if (key == std::string(1, keys::kEsc)) {
        if (ConfirmLeave()) return EditorOutcome::kLeftUnsaved;
      } else if (key == std::string(1, keys::kEnter)) {
        if (row_ == SaveItem()) {
          if (Save()) return EditorOutcome::kSaved;
        } else if (row_ == SaveItem() + 1) {
          if (ConfirmLeave()) return EditorOutcome::kLeftUnsaved;
        } else if (Name() == "adjustment") {
          // Enter asks for a typed value here, while Left and Right still move the adjustment by
          // one minute.
          AskAdjustment();
        } else {
          StepSetting(params_, Name(), 1);
        }
      }
    }
  }

 private:
  bool OnSetting() const { return row_ < SaveItem(); }
  int SaveItem() const { return static_cast<int>(SettingNames().size()); }
  // Valid on a setting row alone; Run and Draw test for the save and leave rows before they use
  // it.
  const std::string& Name() const { return SettingNames()[static_cast<std::size_t>(row_)]; }
  // Compares the stored numbers, not the words they stand for.
  bool Changed() const { return params_.p != original_.p; }
  bool Colour() const { return c_.MonochromeFlag() != 1; }

  void Draw() {
    c_.ScreenReset();
    c_.ShowCursor(false);
    c_.PrintAt(1, 26, "PARMEDIT - CUSTOM PARAMETERS");
    if (Changed()) c_.PrintAt(1, 72, "CHANGED");
    c_.PrintAt(2, 1, Padded(fileMessage_, 80));
    auto views = DescribeSettings(params_);
    int fg = -1;
    int bg = -1;
    // Both colours are needed before the first row is drawn, because each colour row's sample uses
    // the pair.
    for (const auto& view : views) {
      if (view.name == "foreground") fg = view.colour;
      if (view.name == "background") bg = view.colour;
    }
    for (std::size_t i = 0; i < views.size(); ++i) {
      int row = kFirstSettingRow + static_cast<int>(i);
      const auto& view = views[i];
      DrawItem(row, static_cast<int>(i), Padded(view.label, 29));
      c_.Locate(row, kValueColumn);
      // A stored colour outside 0 to 15 cannot be set on the screen, so a single bad one of the
      // pair puts both rows in the ordinary colours.
      bool sample = Colour() && view.colour >= 0 && view.colour < 16 && fg >= 0 && fg < 16 &&
                    bg >= 0 && bg < 16;
      // The colour rows show their meaning in the text and background colours chosen.
      if (sample) c_.screen().SetColor(fg, bg);
      c_.Print(Padded(view.meaning, 80 - kValueColumn));
      if (sample) c_.screen().SetColor(c_.Foreground(), c_.Background());
    }
    DrawItem(kSaveRow, SaveItem(), "SAVE CHANGES AND LEAVE (F10)");
    DrawItem(kLeaveRow, SaveItem() + 1, "LEAVE WITHOUT SAVING (Esc)");
    if (OnSetting()) {
      const auto& view = views[static_cast<std::size_t>(row_)];
      c_.PrintAt(
          kStoredRow, 3,
          "Script name: " + view.name + "=" + view.value + "   Stored as " + view.parameters);
    }
    c_.PrintAt(kHintRow, 3, "Up/Down: choose  Left/Right or Enter: change  F10: save  Esc: leave");
    c_.PrintAt(kStatusRow, 1, Padded(status_, 79));
  }

  void DrawItem(int row, int item, const std::string& text) {
    bool selected = item == row_;
    c_.PrintAt(row, 2, std::string(1, selected ? kMarker : ' '));
    c_.Locate(row, 4);
    if (selected && Colour()) c_.screen().SetColor(c_.Background(), c_.Foreground());
    // Without colours the selected row is shown as black (0) on light grey (7), the reverse of the
    // 7 on 0 set again below.
    if (selected && !Colour()) c_.screen().SetColor(0, 7);
    c_.Print(text);
    c_.screen().SetColor(Colour() ? c_.Foreground() : 7, Colour() ? c_.Background() : 0);
  }

  void AskAdjustment() {
    c_.Locate(kStatusRow, 1);
    c_.Print(Padded("", 79));
    c_.Locate(kStatusRow, 1);
    c_.Print("Sidereal adjustment as DD.MM (- for a negative one) ? ");
    std::string answer = c_.ReadLine();
    std::size_t a = answer.find_first_not_of(' ');
    if (a == std::string::npos) return;  // an empty answer keeps the value
    answer = answer.substr(a, answer.find_last_not_of(' ') - a + 1);
    std::string error;
    // A refused answer leaves params_ as it was; the message appears at the next Draw.
    if (!SetSetting(params_, "adjustment", answer, error))
      status_ = "NOT A DD.MM VALUE: DEGREES 0 TO 359, MINUTES 0 TO 59";
  }

  bool ConfirmLeave() {
    if (!Changed()) return true;
    c_.PrintAt(kStatusRow, 1, Padded("", 79));
    c_.Locate(kStatusRow, 1);
    c_.Print("Leave without saving the changes (Y/N) ? ");
    // Any answer other than yes returns to the editor with the changes still in place.
    return c_.AskYesNo() == 1;
  }

  // Writes the settings changed here onto the file as it is now, under its lock, so that a
  // change another process made meanwhile to other settings is kept.
  bool Save() {
    const std::vector<SettingView> before = DescribeSettings(original_);
    const std::vector<SettingView> after = DescribeSettings(params_);
    const CustomUpdate update =
        UpdateCustomFile(path_, platform::LockTimeoutSeconds(), [&](LoadedCustomFile& file) {
          // There are no values to merge with here, so the editor's whole set replaces the
          // content.
          if (file.state == "unreadable") {
            file.params = params_;
            return true;
          }
          for (std::size_t i = 0; i < after.size(); ++i) {
            // Both lists follow SettingNames, so equal positions mean the same setting. The words
            // are compared, not the numbers: P7 = 0 and P7 = 5 both read as "mars", and a move
            // from one to the other is not written.
            if (after[i].value == before[i].value) continue;
            std::string error;
            SetSetting(file.params, after[i].name, after[i].value, error);
          }
          return true;
        });
    if (update.written) {
      // The merged result becomes the new starting point, so Changed() is false again and the Draw
      // below also shows settings another process altered.
      params_ = update.file.params;
      original_ = params_;
      fileMessage_ =
          std::string(kCustomFileName) + " saved: the program uses it from its next start.";
      status_.clear();
      Draw();
      return true;
    }
    status_ = std::string(kCustomFileName) + " NOT SAVED: " +
              (update.busy ? std::string("being changed by another process")
                           : std::string(std::strerror(update.err)));
    return false;
  }

  Console& c_;
  std::string path_;
  CustomParameters params_;
  CustomParameters original_;
  std::string fileMessage_;
  std::string status_;
  int row_ = 0;
};

}  // namespace

// Gives usable parameters in all four states: a missing or unreadable file leaves them as
// constructed, a damaged one keeps the values that could be parsed. Callers tell the cases apart
// by state.
LoadedCustomFile ReadCustomFile(const std::string& path) {
  LoadedCustomFile file;
  std::string text;
  int err = ReadCustomText(path, kCustomFileLimit, text);
  if (err == ENOENT) {
    file.state = "missing";
    file.message = "No " + std::string(kCustomFileName) +
                   " here: the program uses the defaults shown; F10 writes the file.";
  } else if (err != 0) {
    file.state = "unreadable";
    file.message = std::string(kCustomFileName) + " cannot be read (" +
                   (err == EINVAL  ? std::string("not a regular file")
                    : err == EFBIG ? std::string("too long for a parameter file")
                                   : std::string(std::strerror(err))) +
                   "): the defaults are shown.";
  } else {
    CustomValueError refused;
    file.params = ParseCustomParameters(text, refused);
    // Either check is enough to mark the file damaged: a value the parser refused, or text that
    // does not have the form of a parameter file.
    bool damaged = refused.parameter != 0 || CheckCustomFileText(text) == CustomFileState::kDamaged;
    file.state = damaged ? "damaged" : "read";
    file.message = damaged ? std::string(kCustomFileName) +
                                 " is damaged: values that cannot be read count as 0."
                           : std::string(kCustomFileName) + " read.";
  }
  return file;
}

EditorOutcome RunParameterEditor(Console& console, const std::string& path) {
  // Must come before Run, since the drawing code chooses between colours and reverse video by
  // MonochromeFlag.
  if (!console.pc().frontend().ColorDisplay()) console.SetMonochrome();
  return Editor(console, path).Run();
}

}  // namespace celestra::shell
