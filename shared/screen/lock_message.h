// What a program turned away from the docket shows: the reason in a message box, and who
// has the docket, where that is known, on a line above it. While another program's long
// job holds the docket, a box says who and that this program waits.
#pragma once
#include <string>

// After LockDocket answered false. Waits for a key, as MessageBox does.
void ShowDocketLockRefusal();

// Follows the holder's text ("The docket is busy: <job> by <user> on <host> since
// <time>.") while the program waits for the docket.
inline constexpr char kDocketWaitingText[] = " Waiting\u2026 (Esc to give up)";

// The docket's wait hook for a program on the screen: the first call opens a box with
// the holder's text and kDocketWaitingText (the screen has no ellipsis: three dots stand
// for it), later calls follow a change of holder; each call takes the keys typed
// meanwhile: Esc gives up (false), F1 shows the help page. The empty text that ends a
// wait closes the box, putting the screen back.
bool ShowDocketWait(const std::string& busy);
// SetDocketWaitHook(ShowDocketWait).
void InstallDocketWaitBox();
// The box's text: the holder's, then kDocketWaitingText with three dots.
std::string DocketWaitScreenText(const std::string& busy);
