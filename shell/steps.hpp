#pragma once
// Identifiers of the steps that can fail. The failure handler tests some of them by name; every
// one is distinct, and the generic report prints it so that a failure can be traced to its place.
namespace celestra::steps {

inline constexpr int kCustomFileOpen = 110;
inline constexpr int kCustomFileRead = 120;
inline constexpr int kTableOutputOpen = 310;
inline constexpr int kTableOutputTitle = 320;
inline constexpr int kTableOutputWrite = 330;
inline constexpr int kTableOutputClose = 340;
inline constexpr int kHardcopyPrinterReady = 350;
inline constexpr int kAspectListingStart = 410;
inline constexpr int kAspectListingWrite = 420;
inline constexpr int kMidpointListOutput = 510;
inline constexpr int kMidpointConjunctionOutput = 520;
inline constexpr int kSupplementalOutput = 610;
inline constexpr int kComparisonStart = 710;
inline constexpr int kComparisonWrite = 720;
inline constexpr int kSearchIndexOpen = 730;
inline constexpr int kSearchIndexRead = 740;
inline constexpr int kSearchRecordRead = 750;
inline constexpr int kBirthDataPrint = 810;
inline constexpr int kTransitsPrint = 820;
inline constexpr int kTransitsOutput = 830;
inline constexpr int kSaveOpen = 910;
inline constexpr int kSaveRecordFill = 915;
inline constexpr int kSaveWrite = 920;
inline constexpr int kSaveClose = 925;
inline constexpr int kNamesIndexOpen = 930;
inline constexpr int kSelectIndexOpen = 932;
inline constexpr int kSelectIndexRead = 933;
inline constexpr int kDeleteIndexOpen = 934;
inline constexpr int kDeleteIndexRead = 935;
inline constexpr int kHardcopyIndexRead = 936;
inline constexpr int kNamesIndexWrite = 940;
inline constexpr int kChartFileOpen = 950;
inline constexpr int kChartFileRead = 960;
inline constexpr int kChartFileWrite = 970;
inline constexpr int kIndexRewrite = 980;
inline constexpr int kIndexCommit = 985;
inline constexpr int kIndexRecovery = 986;
inline constexpr int kSearchOutput = 990;
inline constexpr int kSortIndex = 992;
inline constexpr int kRebuildIndex = 993;
inline constexpr int kDatabaseExport = 994;
inline constexpr int kHelpFileOpen = 1010;
inline constexpr int kHelpFileRead = 1020;
inline constexpr int kAtlas = 1110;
inline constexpr int kAtlasMapRead = 1120;
inline constexpr int kAtlasCityRead = 1130;
inline constexpr int kGraphicsMode = 1210;
// A menu item that ran out of memory.
inline constexpr int kMenuItem = 1310;

}  // namespace celestra::steps
