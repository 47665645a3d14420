// The steps of a chain before they are stored: counted, shown with ticks, changed by
// hand, then stored as docket entries, each with its link to the chain.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shared/calendar/chain_steps.h"
#include "shared/docket/docket_entry.h"

struct PlannedStep {
  uint8_t Step = 0;
  PString<50> Action;
  PString<50> Line2;
  bool Counted = true;  // false: a date typed for the line, which follows no trigger
  StepRule Rule;
  StepDate Computed;  // for a typed date: Raw the date typed, Due moved off closed days
  DateText Due;       // what will be stored
  bool ByHand = false;
  bool Ticked = true;
};

// Counts (or, for a typed date, moves) the step from the trigger.
void PlanStep(PlannedStep& step, const DateText& trigger);

// The preview: true when the user asked to store the ticked steps. `heading` is the line
// above the list (the trigger, or the first date).
bool PreviewSteps(const std::string& title, const std::string& heading,
                  std::vector<PlannedStep>& steps);

// Stores the trigger (when given: step 0) and the ticked steps, each with base's client,
// matter, attorneys and reference, as entries of a new chain; the note of the store stands
// until the last one is stored. Tells the user how many were stored.
void StoreChain(const DocketEntry& base, const DocketEntry* trigger,
                const std::vector<PlannedStep>& steps);
