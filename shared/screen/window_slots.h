// Every window slot the programs use, by what it holds. A slot is only a place for a
// descriptor: windows that are never open at the same time share one, so several names
// stand for the same number. Two windows open at once need two numbers.
#pragma once

namespace WindowSlot {
// 1
inline constexpr int kPromptBar = 1;
inline constexpr int kCodeRebuild = 1;
// 4: the submenus and the boxes opened from the entry form
inline constexpr int kSubmenu = 4;  // the Add and Edit menus
inline constexpr int kDateOptions = 4;
inline constexpr int kAddTime = 4;
inline constexpr int kSearchOrder = 4;
inline constexpr int kListChoices = 4;
inline constexpr int kEditMultipleMenu = 4;
// 5
inline constexpr int kListArea = 5;
// 6: questions over a screen
inline constexpr int kSearchPrompt = 6;
inline constexpr int kWorkloadAsk = 6;
inline constexpr int kEditMultipleAsk = 6;
inline constexpr int kListFileName = 6;
// 9
inline constexpr int kPrinterNotReady = 9;
// 10: a long job's box
inline constexpr int kPrinting = 10;
inline constexpr int kProgress = 10;
inline constexpr int kDocketReport = 10;
// 11
inline constexpr int kCodeDelete = 11;
inline constexpr int kPrintQuestion = 11;
inline constexpr int kCleanUpMenu = 11;
// 12
inline constexpr int kPrintWait = 12;
inline constexpr int kCleanUpCutOff = 12;
// 13
inline constexpr int kCodePrompt = 13;
inline constexpr int kListingHelp = 13;
// 14
inline constexpr int kCodeList = 14;
inline constexpr int kAutoChainMenu = 14;
// 16
inline constexpr int kResponsesMenu = 16;
// 17
inline constexpr int kDueDateNotice = 17;
// 18
inline constexpr int kDueDateComputation = 18;
// 19
inline constexpr int kSystemMaintenanceMenu = 19;
// 20
inline constexpr int kEntryChanged = 20;
// 21: over whatever a program shows while it waits for the docket
inline constexpr int kDocketWait = 21;
// 22
inline constexpr int kDeleteProblem = 22;
// 25
inline constexpr int kMessageBox = 25;
}  // namespace WindowSlot
