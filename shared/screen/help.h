// Full-screen help pages from WXBSCR.DAT and WXBSCR.PTR.
#pragma once

// Shows help page `page`; N and P leaf forwards and back, any other key leaves. The
// screen is put back as it was and the keyboard is flushed.
void ShowHelp(int page);
