#pragma once
// DELETE RECORD FROM CHART FILE: the chosen record is replaced by the last used record, whose
// old slot is blanked, and the names index is rewritten to match; the file keeps its length.
#include "chart/chart_session.hpp"

namespace celestra::database {

enum class DeleteOutcome { kUtilitiesMenu, kMainMenu };

DeleteOutcome DeleteRecords(chart::ChartSession& session);

}  // namespace celestra::database
