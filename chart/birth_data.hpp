#pragma once
// The birth-data dialogue and the conversions of the typed values.
#include <string>

#include "chart/chart_data.hpp"
#include "shell/console.hpp"

namespace celestra::chart {

// Splits a typed date MM.DD.YYYY: false when it has fewer than two dots.
bool ParseDateText(const std::string& text, float& month, float& day, float& year);
// "PM" or "AM" from the first two characters of an answer, or the answer itself when both are
// "M" or ".".
std::string NormalizeAmPm(const std::string& answer);
// sign(x) * (whole degrees + minutes / 60) for a DD.MM value.
float DmsToDecimal(float x);
// Degrees to radians with the program's factor and addend.
float DegreesToRadians(float degrees);
// Whether the signs of the zone and the longitude agree (or the longitude is near Greenwich
// with zone 0).
bool SignCheckPasses(float zone, float longitude);

// Stores a typed date: the texts, the numbers and their rounded integer forms.
void StoreDate(BirthData& birth, const std::string& text, float month, float day, float year,
               int chartSlot);
// The conversions after the typed values: longitude, universal time and latitude.
void ConvertBirthData(BirthData& birth, bool transitStartMode);

// The dialogue; returns with DateText "X" when the user left at the date prompt.
void BirthDataEntry(shell::Console& console, BirthData& birth, int chartSlot, int transitStartMode);

}  // namespace celestra::chart
