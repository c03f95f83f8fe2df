#include "chart/birth_data.hpp"

#include <algorithm>
#include <cmath>

#include "shell/format.hpp"

namespace celestra::chart {
namespace {
constexpr float kNonZero = 1.7E-9f;
constexpr const char* kUnknownTimeHint = "If birthtime is unknown, enter ";

int Sign(float x) {
  return x > 0 ? 1 : (x < 0 ? -1 : 0);
}
}  // namespace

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

float DmsToDecimal(float x) {
  float a = std::fabs(x);
  float whole = std::trunc(a);
  return static_cast<float>(Sign(x)) * (whole + (a - whole) * 100.0f / 60.0f);
}

float DegreesToRadians(float degrees) {
  return static_cast<float>((static_cast<double>(degrees) + 1E-22) * 0.0174532925194444);
}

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
    birth.ZoneEntered = birth.Longitude / 15.0f;
    birth.UniversalHours = birth.ZoneEntered;
    return;
  }
  float working = birth.TimeEntered >= 12 ? birth.TimeEntered - 12 : birth.TimeEntered;
  birth.UniversalHours = DmsToDecimal(working) + DmsToDecimal(birth.ZoneEntered);
  // A latitude of 0 would be a tiny but non-zero number of radians after the conversion's
  // addend; it is stored as the same non-zero marker as a longitude of 0.
  float latitudeDegrees = DmsToDecimal(birth.LatitudeEntered);
  birth.Latitude = latitudeDegrees == 0 ? kNonZero : DegreesToRadians(latitudeDegrees);
}

void BirthDataEntry(shell::Console& c, BirthData& birth, int chartSlot, int transitStartMode) {
  auto& screen = c.screen();
  auto blank = [&](int row, int col, int count) { c.PrintAt(row, col, std::string(count, ' ')); };
  for (;;) {  // one pass of the whole dialogue
    // 1. Date.
    int currentRow = 0;
    for (;;) {
      std::string answer = c.PromptLine("DATE: MM.DD.YYYY ");
      currentRow = screen.Row();
      if (answer == "X" || answer == "x") {
        birth.DateText = "X";
        return;
      }
      if (answer.empty()) {
        c.PrintAt(3, 60, "X to Exit");
        c.Locate(currentRow, 1);
        continue;
      }
      float month = 0, day = 0, year = 0;
      bool wellFormed = ParseDateText(answer, month, day, year);
      StoreDate(birth, answer, month, day, year, chartSlot);
      if (!wellFormed) {
        c.Locate(3, 50);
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
        c.PrintLine(std::string(34, ' '));
        if (yes == 0) continue;
      }
      break;
    }
    if (transitStartMode == 0) {
      // 3. Hints.
      if (birth.Month >= 4 && birth.Month <= 10)
        c.PrintAt(24, 1, "Summertime - Daylight Savings Time may be in effect");
      c.PrintAt(currentRow, 45, std::string(kUnknownTimeHint) + "PM");
      int hintRow = currentRow;
      birth.FirstName.clear();
      birth.LastName.clear();
      // 4. AM or PM.
      c.Locate(currentRow, 1);
      c.ShowCursor(true);
      birth.AmPm = NormalizeAmPm(c.PromptLine("AM*PM "));
      currentRow = screen.Row();
      blank(hintRow, 45, 34);
      hintRow = currentRow;
      if (birth.AmPm == "PM") c.PrintAt(hintRow, 45, std::string(kUnknownTimeHint) + "0 ");
      // 5. Time.
      c.Locate(currentRow, 1);
      c.ShowCursor(true);
      birth.TimeEntered = static_cast<float>(c.PromptNumber("TIME: HH.MM "));
      currentRow = screen.Row();
      blank(hintRow, 45, 34);
      // 6. Zone.
      c.Locate(currentRow, 1);
      c.ShowCursor(true);
      birth.ZoneEntered = static_cast<float>(c.PromptNumber("TIME ZONE IN HOURS:  HH.MM "));
      currentRow = screen.Row();
      blank(24, 1, 52);
    }
    // 7. Longitude, with the sign check.
    c.Locate(currentRow, 1);
    for (;;) {
      c.ShowCursor(true);
      birth.LongitudeEntered = static_cast<float>(c.PromptNumber("LONGITUDE: DDD.MM "));
      int promptRow = std::max(1, screen.Row() - 1);
      if (transitStartMode != 0 || SignCheckPasses(birth.ZoneEntered, birth.LongitudeEntered))
        break;
      c.FlushKeys();
      c.Locate(24, 1);
      c.ShowCursor(true);
      c.Print("Sign of longitude does not match sign of time zone.  Continue (Y/N) ? ");
      int yes = c.AskYesNo();
      blank(24, 1, 79);
      if (yes == 1) {
        c.Locate(promptRow + 1, 1);
        break;
      }
      blank(promptRow, 20, 10);
      c.Locate(promptRow, 1);
    }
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
