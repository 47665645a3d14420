// The record manager's fatal report on the screen: each program installs ShowFatalBox
// with SetFatalReportScreen when it starts the record manager.
#pragma once
#include <string_view>

// Tone, the framed error box with the code line, the file it is in (when given) and the
// line about the report file, a key, then line 24 cleared in low intensity with the
// cursor at its start. Nothing without a console.
void ShowFatalBox(std::string_view codeLine, std::string_view info, std::string_view fileName = {});
