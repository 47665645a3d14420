// The desk program's start-up and exit steps, in the order the start-up runs them
// (OpenDocketFilesStep, between PreInitStep and PostOpenStep, is in desk/forms/docket_open.h).
#pragma once

#include "desk/forms/docket_open.h"

void DisplaySetupStep();    // sets ColorAdapter and MonoScheme
void PreInitStep();         // after the banner
void PostOpenStep();        // right after OpenDocketFilesStep at start and leaving Utilities
void EnterUtilitiesStep();  // the Utilities open and close the docket files themselves
void ExitStep();            // after Q; the program then ends
