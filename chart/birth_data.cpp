#include "chart/birth_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/screen.hpp"
#include "shell/format.hpp"

namespace celestra::chart {
namespace {
// Replaces an exact 0 in the converted longitude (degrees) and latitude (radians); it is too small
// to matter as an angle.
constexpr float kNonZero = 1.7E-9f;
constexpr const char* kUnknownTimeHint = "If birthtime is unknown, enter ";

// The hints and warnings of row 24 stay fixed while the dialogue's lines scroll above them.
constexpr int kHintRow = 24;
constexpr int kLastDialogueRow = kHintRow - 1;

int Sign(float x) {
  return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

// Narrows the scrolling rows to those above the hint row for the dialogue's lifetime, so that
// neither a hint written there lands on a typed line nor its erasure wipes one.
class DialogueWindow {
 public:
  explicit DialogueWindow(platform::Screen& screen)
      : screen_(screen),
        top_(screen.WindowTop()),
        bottom_(screen.WindowBottom()),
        blanking_(screen.BlankRowsOnNewLine()) {
    // A dialogue that starts lower first moves the screen up to bring its cursor inside.
    while (screen.Row() > kLastDialogueRow) {
      const int row = screen.Row();
      const int col = screen.Col();
      screen.Locate(platform::Screen::kRows, 1);
      screen.NewLine();
      screen.Locate(row - 1, col);
    }
    screen.SetTextWindow(1, kLastDialogueRow);
  }
  ~DialogueWindow() {
    screen_.SetTextWindow(top_, bottom_);
    screen_.SetBlankRowsOnNewLine(blanking_);
  }
  // The date is asked again below row 3, over the lines of earlier answers: from here on each
  // row the dialogue's lines move down to is blanked first, so that no stale text beside a new
  // prompt or answer reads as part of it.
  void RewriteFromRowFour() { screen_.SetBlankRowsOnNewLine(true); }
  DialogueWindow(const DialogueWindow&) = delete;
  DialogueWindow& operator=(const DialogueWindow&) = delete;

 private:
  platform::Screen& screen_;
  int top_;
  int bottom_;
  bool blanking_;
};

// A row remembered for later printing or erasing. It moves up with the lines each time the
// window scrolls; once scrolled off the top it is gone (row 0 or less).
class RememberedRow {
 public:
  RememberedRow(const platform::Screen& screen, int row)
      : screen_(&screen), row_(row), scrolls_(screen.Scrolls()) {}
  // A row saved as 20 at scroll count 5 is row 17 at count 8.
  int Now() const { return row_ - static_cast<int>(screen_->Scrolls() - scrolls_); }

 private:
  const platform::Screen* screen_;
  int row_;
  std::uint64_t scrolls_;
};
}  // namespace

// The dots locate the day and year, so 5.3.1962 works without leading zeros. If either dot is
// missing, the three outputs are left as they were.
bool ParseDateText(const std::string& text, float& month, float& day, float& year) {
  std::size_t p1 = text.find('.');
  if (p1 == std::string::npos) return false;
  std::size_t p2 = text.find('.', p1 + 1);
  if (p2 == std::string::npos) return false;
  month = static_cast<float>(shell::LeadingNumber(text.substr(0, 2)));
  day = static_cast<float>(shell::LeadingNumber(text.substr(p1 + 1, 2)));
  year = static_cast<float>(shell::LeadingNumber(text.substr(p2 + 1, 5)));
  return true;
}

// A leading M or point defers the decision to the second character, so ".p" gives PM. An empty
// answer gives AM, and one such as "MM", which settles nothing, is returned unchanged.
std::string NormalizeAmPm(const std::string& answer) {
  for (std::size_t i = 0; i < 2; ++i) {
    char c = i < answer.size()
                 ? static_cast<char>(std::toupper(static_cast<unsigned char>(answer[i])))
                 : '\0';
    if (c == 'P') return "PM";
    if (c == 'M' || c == '.') continue;
    return "AM";
  }
  return answer;
}

// 74.30 means 74 degrees 30 minutes and becomes 74.5. The sign is taken off first and put back, so
// -74.30 becomes -74.5.
float DmsToDecimal(float x) {
  float a = std::fabs(x);
  float whole = std::trunc(a);
  return static_cast<float>(Sign(x)) * (whole + (a - whole) * 100.0f / 60.0f);
}

float DegreesToRadians(float degrees) {
  return static_cast<float>((static_cast<double>(degrees) + 1E-22) * 0.0174532925194444);
}

// A zone of 0 has no sign to compare, so it is accepted with longitudes under 24 on either side;
// zone 5 with longitude -74 fails.
bool SignCheckPasses(float zone, float longitude) {
  if (Sign(zone) == Sign(longitude)) return true;
  return std::fabs(longitude) < 24 && zone == 0;
}

void StoreDate(BirthData& birth, const std::string& text, float month, float day, float year,
               int chartSlot) {
  birth.DateText = text;
  birth.DateTextCopy = text;
  if (chartSlot == 0) {
    birth.FirstChartDateText = text;
  } else {
    birth.LaterChartDateText = text;
  }
  birth.Month = month;
  birth.Day = day;
  birth.Year = year;
  auto toInt16 = [](float v) {
    // Clamping before the cast stores a year of 99999 as 32767 instead of a wrapped number; the
    // float Year keeps the full value.
    int n = shell::RoundHalfEven(v);
    return static_cast<std::int16_t>(std::clamp(n, -32768, 32767));
  };
  birth.YearInt = toInt16(year);
  birth.MonthInt = toInt16(month);
  birth.DayInt = toInt16(day);
  birth.UniversalHours = 0;
}

void ConvertBirthData(BirthData& birth, bool transitStartMode) {
  birth.Longitude = DmsToDecimal(birth.LongitudeEntered);
  if (birth.Longitude == 0) birth.Longitude = kNonZero;
  if (transitStartMode) {
    // Fifteen degrees make an hour, so longitude 75 gives 5 for both fields. Time and latitude are
    // not asked for in this mode and stay as they were.
    birth.ZoneEntered = birth.Longitude / 15.0f;
    birth.UniversalHours = birth.ZoneEntered;
    return;
  }
  // Twelve o'clock counts as hour 0, so 12.30 becomes 0.30. AmPm is not applied here: 2.30 with
  // zone 5 gives 7.5 for AM and PM alike.
  float working = birth.TimeEntered >= 12 ? birth.TimeEntered - 12 : birth.TimeEntered;
  birth.UniversalHours = DmsToDecimal(working) + DmsToDecimal(birth.ZoneEntered);
  // A latitude of 0 would be a tiny but non-zero number of radians after the conversion's
  // addend; it is stored as the same non-zero marker as a longitude of 0.
  float latitudeDegrees = DmsToDecimal(birth.LatitudeEntered);
  birth.Latitude = latitudeDegrees == 0 ? kNonZero : DegreesToRadians(latitudeDegrees);
}

namespace {

RememberedRow CursorRow(const platform::Screen& screen) {
  return RememberedRow(screen, screen.Row());
}

void PrintAtRow(shell::Console& c, const RememberedRow& row, int col, const std::string& text) {
  if (row.Now() >= 1) c.PrintAt(row.Now(), col, text);
}

void Blank(shell::Console& c, int row, int col, int count) {
  c.PrintAt(row, col, std::string(count, ' '));
}

// 1. The date, asked again until it is in the MM.DD.YYYY form and a year of the first century
// is confirmed; false at an X, which leaves the dialogue. `currentRow` follows the prompts.
bool AskDate(shell::Console& c, DialogueWindow& window, BirthData& birth, int chartSlot,
             RememberedRow& currentRow) {
  for (;;) {
    std::string answer = c.PromptLine("DATE: MM.DD.YYYY ");
    currentRow = CursorRow(c.screen());
    if (answer == "X" || answer == "x") {
      birth.DateText = "X";
      return false;
    }
    if (answer.empty()) {
      c.PrintAt(3, 60, "X to Exit");
      c.Locate(currentRow.Now(), 1);
      continue;
    }
    float month = 0, day = 0, year = 0;
    bool wellFormed = ParseDateText(answer, month, day, year);
    StoreDate(birth, answer, month, day, year, chartSlot);
    if (!wellFormed) {
      c.Locate(3, 50);
      window.RewriteFromRowFour();
      c.PrintLine("Must use MM.DD.YYYY format");
      continue;
    }
    if (year > 0 && year < 100) {
      c.FlushKeys();
      c.Locate(3, 45);
      c.ShowCursor(true);
      c.Print("1st century A.D. Correct Y/N ? ");
      int yes = c.AskYesNo();
      c.Locate(3, 45);
      if (yes == 0) window.RewriteFromRowFour();
      c.PrintLine(std::string(34, ' '));
      if (yes == 0) continue;
    }
    return true;
  }
}

// 3.-6. The hints, AM or PM, the time and the zone of a birth (a transits start has none).
void AskTimeAndZone(shell::Console& c, BirthData& birth, RememberedRow& currentRow) {
  // 3. Hints.
  if (birth.Month >= 4 && birth.Month <= 10)
    c.PrintAt(kHintRow, 1, "Summertime - Daylight Savings Time may be in effect");
  RememberedRow hintRow = currentRow;
  PrintAtRow(c, hintRow, 45, std::string(kUnknownTimeHint) + "PM");
  birth.FirstName.clear();
  birth.LastName.clear();
  // 4. AM or PM.
  c.Locate(currentRow.Now(), 1);
  c.ShowCursor(true);
  birth.AmPm = NormalizeAmPm(c.PromptLine("AM*PM "));
  currentRow = CursorRow(c.screen());
  PrintAtRow(c, hintRow, 45, std::string(34, ' '));
  hintRow = currentRow;
  if (birth.AmPm == "PM") PrintAtRow(c, hintRow, 45, std::string(kUnknownTimeHint) + "0 ");
  // 5. Time.
  c.Locate(currentRow.Now(), 1);
  c.ShowCursor(true);
  birth.TimeEntered = static_cast<float>(c.PromptNumber("TIME: HH.MM "));
  currentRow = CursorRow(c.screen());
  PrintAtRow(c, hintRow, 45, std::string(34, ' '));
  // 6. Zone.
  c.Locate(currentRow.Now(), 1);
  c.ShowCursor(true);
  birth.ZoneEntered = static_cast<float>(c.PromptNumber("TIME ZONE IN HOURS:  HH.MM "));
  currentRow = CursorRow(c.screen());
  Blank(c, kHintRow, 1, 52);
}

// 7. The longitude, with the check of its sign against the zone's (not for a transits start).
void AskLongitude(shell::Console& c, BirthData& birth, const RememberedRow& currentRow,
                  int transitStartMode) {
  auto& screen = c.screen();
  c.Locate(currentRow.Now(), 1);
  for (;;) {
    c.ShowCursor(true);
    birth.LongitudeEntered = static_cast<float>(c.PromptNumber("LONGITUDE: DDD.MM "));
    RememberedRow promptRow(screen, std::max(1, screen.Row() - 1));
    if (transitStartMode != 0 || SignCheckPasses(birth.ZoneEntered, birth.LongitudeEntered)) break;
    c.FlushKeys();
    c.Locate(kHintRow, 1);
    c.ShowCursor(true);
    c.Print("Sign of longitude does not match sign of time zone.  Continue (Y/N) ? ");
    int yes = c.AskYesNo();
    Blank(c, kHintRow, 1, 79);
    if (yes == 1) {
      c.Locate(promptRow.Now() + 1, 1);
      break;
    }
    PrintAtRow(c, promptRow, 20, std::string(10, ' '));
    c.Locate(promptRow.Now(), 1);
  }
}

}  // namespace

void BirthDataEntry(shell::Console& c, BirthData& birth, int chartSlot, int transitStartMode) {
  DialogueWindow window(c.screen());
  for (;;) {  // one pass of the whole dialogue
    RememberedRow currentRow = CursorRow(c.screen());
    if (!AskDate(c, window, birth, chartSlot, currentRow)) return;
    if (transitStartMode == 0) AskTimeAndZone(c, birth, currentRow);
    AskLongitude(c, birth, currentRow, transitStartMode);
    if (transitStartMode == 0) {
      // 11. Latitude.
      birth.LatitudeEntered = static_cast<float>(c.PromptNumber("LATITUDE:   DD.MM "));
    }
    ConvertBirthData(birth, transitStartMode != 0);
    // 12. Confirmation.
    c.FlushKeys();
    c.NewLine();
    c.Print("All OK?  Y/N  ");
    if (c.AskYesNo() == 1) return;
    c.NewLine();
  }
}

}  // namespace celestra::chart
