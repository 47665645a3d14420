// What a program turned away from the docket shows: the reason in a message box, and the
// holder, where the lock file names one, on the line above it.
#pragma once

// After LockDocket answered false. Waits for a key, as MessageBox does.
void ShowDocketLockRefusal();
