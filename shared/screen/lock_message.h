// What a program turned away from the docket shows: the reason in a message box, and who
// has the docket, where that is known, on a line above it.
#pragma once

// After LockDocket answered false. Waits for a key, as MessageBox does.
void ShowDocketLockRefusal();
