// The desk program's feature modules, as the menus call them. One
// character arguments are the letter's code. After every module the calling menu draws
// itself again; a module that leaves 27 in MenuKey ends the Add, AutoChain, Responses or
// System Maintenance menu that called it.
#pragma once
#include <cstdint>

// mode 'M' multiple entries, 'A' add entries with AutoChain, 'E' edit/see/add forms.
void AutoChainModule(char mode);
// ruleSet 1 Federal Rules, 2 Local Rules.
void RespondToServiceModule(int16_t ruleSet);
// mode 'D'. Leaves 'N' in MenuKey when no index rebuild must follow.
void RebuildDataFileModule(char mode);
// mode 'Y' from the menu, 'N' after the data-file rebuild.
void RebuildIndexesModule(char mode);

void ListRecordsModule();
void SingleShotEntryModule();
void CalculateDateModule();
void WorkloadCalendarModule();
void SpecialResponsesModule();
void TexasStyleModule();
void EditSingleEntryModule();
void BrowseModule();
void EditMultipleModule();
void CustomizationModule();
void DocketCleanUpModule();
void ScrubDataFilesModule();
