#pragma once
// FILE UTILITIES MENU: the birth data of every saved chart on the printer, deleting records,
// sorting the names index, and rebuilding a lost index from the chart file.
#include <string>
#include <vector>

#include "chart/chart_session.hpp"
#include "database/chart_record.hpp"

namespace celestra::database {

// The three printer lines of one saved chart (without line ends).
std::vector<std::string> BirthDataLines(const ChartRecord& record, std::int32_t recordNumber);

// The lines of a text as the index reader splits them (CR LF, CR or LF end a line).
std::vector<std::string> SplitIndexText(const std::string& text);

void PrintBirthDataHardcopy(chart::ChartSession& session);
void SortChartNames(chart::ChartSession& session);
void RecreatePointerFile(chart::ChartSession& session);

// Main-menu item 8.
void FileUtilitiesMenu(chart::ChartSession& session);

}  // namespace celestra::database
