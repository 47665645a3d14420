// The desk's opening and closing of the docket files, with what the user is told when a
// piece is missing or cannot be opened.
#pragma once

// Desk start-up step. Opens the five files; a missing set is created as a new docket, a
// missing index is rebuilt from the data file's live entries (and the user told). When
// the data file is missing but indexes are present nothing is created over them: the
// user is told and the program ends.
void OpenDocketFilesStep();
// Closes the five files (everything cached goes to disk), then the normal colours.
void CloseDocket();
