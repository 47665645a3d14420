// Making the docket files afresh from WXBFIL.DAT.
#pragma once
#include <string_view>

// With DocketFile open and the four indexes closed: every index made anew from the live
// entries, each shown in the progress window as it is done. All five files stay open.
void RebuildAllDocketIndexes();

// Opens only WXBFIL.DAT of the docket files (the indexes may be the damage being
// mended). False, with the user told, when it is not there or cannot be opened.
bool OpenDocketDataOnly();
