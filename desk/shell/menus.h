// The desk program's submenus. Each draws itself, reads one key, acts, and shows itself
// again until it is left; each leaves the window stack as it found it.
#pragma once

void AddMenu();
void EditMenu();
void AutoChainMenu();
void ResponsesMenu();
// Entered from the main menu: the loading screen, EnterUtilitiesStep, the menu, then the
// returning screen and the docket files reopened.
void Utilities();
void UtilitiesMenu();
void SystemMaintenanceMenu();
