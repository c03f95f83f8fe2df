#pragma once
// REVIEW SAVED CHARTS: choose a saved chart by list or by name, load it without calculating it
// again, show it, and offer the SAVED CHART OPTIONS MENU. The charts reviewed one after the other
// are numbered: the first is chart 1, the one later charts are compared with.
#include <cstdint>

#include "chart/chart_session.hpp"
#include "database/chart_record.hpp"

namespace celestra::database {

// Fills the chart in memory from a record read from the chart file: birth data, positions,
// cusps, settings names and every text the reports need. SavedChartMode becomes 1. Chart 1
// (ChartSlot 0) also fills the first-chart copies.
void LoadSavedChart(chart::ChartSession& session, const ChartRecord& record);

// The saved-chart options; returns true for "REVIEW ANOTHER CHART" and false for "RETURN TO
// MAIN MENU".
bool SavedChartOptionsMenu(chart::ChartSession& session);

// Main-menu item 3.
void ReviewSavedCharts(chart::ChartSession& session);

}  // namespace celestra::database
