// Stand-ins for the feature modules and start-up steps not built yet. Each is its own
// small function: whoever builds a module removes its stand-in here and writes the real
// one in a file of their own.
#include "desk/modules.h"
#include "shared/screen/menus.h"

namespace {
void NotReadyYet() {
  MessageBox("Sorry, that one isn't ready yet.");
}
}  // namespace

// Start-up and exit steps with nothing to do yet.
void PreInitStep() {}
void PostOpenStep() {}

void AutoChainModule(char) {
  NotReadyYet();
}
void RespondToServiceModule(int16_t) {
  NotReadyYet();
}
void RebuildDataFileModule(char) {
  NotReadyYet();
}
void RebuildIndexesModule(char) {
  NotReadyYet();
}
void ListRecordsModule() {
  NotReadyYet();
}
void WorkloadCalendarModule() {
  NotReadyYet();
}
void SpecialResponsesModule() {
  NotReadyYet();
}
void TexasStyleModule() {
  NotReadyYet();
}
void EditMultipleModule() {
  NotReadyYet();
}
void CustomizationModule() {
  NotReadyYet();
}
void DocketCleanUpModule() {
  NotReadyYet();
}
void ScrubDataFilesModule() {
  NotReadyYet();
}
void AddCodesFromDocket() {
  NotReadyYet();
}
void EditCodes() {
  NotReadyYet();
}
void RebuildCodeFiles() {
  NotReadyYet();
}
