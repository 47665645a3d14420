// Placeholder until the help pages land: the page is not shown.
#include "shared/screen/help.h"

void ShowHelp(int) {}
