// The help pages of WXBSCR.DAT by name, and the HelpContext letters that choose the page
// F1 shows inside a field. The numbers are the pages' places in the help file (help/pages
// NN.txt), so they never change.
#pragma once
#include <cstdint>

namespace HelpPage {
inline constexpr int kMainMenu = 1;
inline constexpr int kGettingAround = 2;
inline constexpr int kTypingInAField = 3;
inline constexpr int kTypingADate = 4;
inline constexpr int kWeekendsAndHolidays = 5;
inline constexpr int kTimesOfDay = 6;
inline constexpr int kEditMenu = 7;
inline constexpr int kEditingASingleEntry = 8;
inline constexpr int kBrowsing = 9;
inline constexpr int kEditingMultipleEntries = 10;
inline constexpr int kSearchText = 11;
inline constexpr int kDeletingEntries = 12;
inline constexpr int kEditingAnEntry = 13;
inline constexpr int kDateEditingOptions = 14;
inline constexpr int kEntryFormKeys = 15;
inline constexpr int kAddTime = 16;
inline constexpr int kSearchOrder = 17;
inline constexpr int kWhatIsInAnEntry = 18;
inline constexpr int kListingRecords = 19;
inline constexpr int kPrinting = 20;
inline constexpr int kAddMenu = 21;
inline constexpr int kDocketEntryForm = 22;
inline constexpr int kDatesOnly = 23;
inline constexpr int kSingleShotEntry = 24;
inline constexpr int kAutoChainMenu = 25;
inline constexpr int kResponsesMenu = 26;
inline constexpr int kAddingWithAutoChain = 27;
inline constexpr int kAutoChainFormsOverview = 28;
inline constexpr int kRespondingToService = 29;
inline constexpr int kSpecialResponses = 30;
inline constexpr int kWorkloadCalendar = 31;
inline constexpr int kClientMatterCodes = 32;
inline constexpr int kNoCodeFound = 33;
inline constexpr int kUtilitiesMenu = 34;
inline constexpr int kCalculateDate = 35;
inline constexpr int kEntryFormSettings = 36;
inline constexpr int kCustomization = 37;
inline constexpr int kPrinterCodes = 38;
inline constexpr int kRuleSets = 39;
inline constexpr int kSpecialAndTexasSettings = 40;
inline constexpr int kDateSettings = 41;
inline constexpr int kCleanUp = 42;
inline constexpr int kRebuilding = 43;
inline constexpr int kScrubbing = 44;
inline constexpr int kReservedDates = 45;
inline constexpr int kCleanUpDates = 46;
inline constexpr int kDocketFiles = 47;
inline constexpr int kSystemMaintenanceMenu = 48;
inline constexpr int kRebuildingCodes = 49;
inline constexpr int kAbout = 50;
inline constexpr int kCodesIdea = 51;
inline constexpr int kCodeForm = 52;
inline constexpr int kCodesFromDocket = 53;
inline constexpr int kCodeList = 54;
inline constexpr int kEditingCodes = 55;
inline constexpr int kClosedDays = 56;
inline constexpr int kTexasStyle = 57;
inline constexpr int kDueDateComputation = 58;
inline constexpr int kChainForms = 59;       // the list of AutoChain forms
inline constexpr int kChainFormEditor = 60;  // one form
inline constexpr int kChainAdding = 61;      // adding by a chain: form and shared fields
inline constexpr int kChainPreview = 62;     // the steps before they are stored
inline constexpr int kMultipleEntries = 63;  // the lines of multiple entries
inline constexpr int kChainView = 64;        // a stored chain
inline constexpr int kChainRecount = 65;     // a chain counted again from a moved trigger
inline constexpr int kChainUnfinished = 66;  // a store stopped half way
inline constexpr int kRemovedEntries = 67;
inline constexpr int kCalendarFiles = 68;
inline constexpr int kEntryChanged = 69;  // someone changed the entry while it was open
inline constexpr int kDocketBusy = 70;    // waiting while another program's long job runs
}  // namespace HelpPage

// The HelpContext letters. Besides choosing the F1 page (HelpPageFor) a few of them change
// how the date field and the entry form behave, as noted.
namespace HelpTopic {
inline constexpr uint8_t kAddTime = 'A';
inline constexpr uint8_t kCodes = 'B';
inline constexpr uint8_t kEntryForm = 'C';
inline constexpr uint8_t kTime = 'D';
inline constexpr uint8_t kEditingEntry = 'E';
inline constexpr uint8_t kDateSettings = 'F';
inline constexpr uint8_t kFormSettings = 'G';
inline constexpr uint8_t kReservedDates = 'H';  // also: a due date is taken as typed
inline constexpr uint8_t kCleanUpDates = 'I';
inline constexpr uint8_t kSpecialServed = 'J';  // a special response's form
inline constexpr uint8_t kTexasServed = 'K';    // the Texas-style response's form
inline constexpr uint8_t kMultipleLines = 'L';  // the lines of multiple entries
inline constexpr uint8_t kDatesOnly = 'M';      // the entry form for a date alone
inline constexpr uint8_t kDate = 'N';           // inside the date field
inline constexpr uint8_t kClosedDays = 'O';     // the office's other closed days
inline constexpr uint8_t kPrinterCodes = 'P';
inline constexpr uint8_t kRuleSets = 'R';
inline constexpr uint8_t kSpecialSettings = 'S';
inline constexpr uint8_t kMenu = 'T';
inline constexpr uint8_t kServed = 'V';            // the form of a response to service
inline constexpr uint8_t kChainForm = 'W';         // an AutoChain form's fields
inline constexpr uint8_t kCalculateCount = 'Y';    // Calculate Date's count
inline constexpr uint8_t kPlainDates = 'X';        // dates without the due-date check
inline constexpr uint8_t kDatesOnlyShifted = 'Z';  // as kDatesOnly, the date at column 28
}  // namespace HelpTopic
