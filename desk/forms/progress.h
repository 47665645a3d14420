// The small progress window that System Maintenance, the clean-up and the repair after
// an unfinished run show while they work.
#pragma once
#include <string_view>

// A framed window in the middle of the screen with a title; lines are written into it
// as the work goes on. Every OpenProgress is matched by CloseProgress.
void OpenProgress(std::string_view title);
void ShowProgress(int line, std::string_view text);
void CloseProgress();
