// The release converter: brings the docket files, the configuration and the AutoChain
// forms of an earlier release to the release 2.2 layouts, in that order, on full screens
// in the console's own colours.
//
// Interrupted conversions. The new docket files are built under NEWFIL.* and the new
// AutoChain file under NEWCHAIN.DAT while the old files stay untouched under their own
// names. Only once a new set is complete and on disk is it put in place: the old files
// are renamed to OLDFIL.* / OLDAUTO.DAT (data file first), then the new ones to their
// WXB names (data file last). So an interruption while building leaves the old files as
// they were and the next run simply converts again; an interruption while renaming leaves
// no WXBFIL.DAT (or WXBCHAIN.DAT) but a complete NEWFIL.DAT (NEWCHAIN.DAT), and the next
// run finishes the renaming. The configuration record is written to NEWCFG.DAT and put
// over WXBCFG.DAT in one rename.
#pragma once
#include <string>

#include "convert/old_records.h"

// Files built before they are put in place.
inline constexpr char kNewChainName[] = "NEWCHAIN.DAT";
inline constexpr char kOldChainName[] = "OLDAUTO.DAT";
inline constexpr char kNewConfigName[] = "NEWCFG.DAT";

// The whole program after the terminal is up; answers the exit code of an orderly end.
// The stops (missing files, failed transfers) end the program through EndProgram.
int RunConverter();

// The steps, in program order.
bool ShowWelcome();  // false: the user answered N or Esc
// '1', '2' or '3' by the size of WXBFIL.DAT, or 'R' when an interrupted conversion left
// a complete new file set waiting to be put in place; stops the program otherwise.
char DetectDataRelease();
void ConvertDocketFile(size_t oldRecordSize);
void ReportDataRelease22();
void FinishDocketPlacement();
void ConvertConfigFile();
// The release of WXBCHAIN.DAT by its size; Finish when an interrupted run left a complete
// NEWCHAIN.DAT waiting to be put in place.
enum class ChainStep { NoFile, OldLayout, Release22, Problem, Finish };
ChainStep DetectChainRelease();
void ConvertChainFile();
void ReportChainRelease(ChainStep result);
void FinishChainPlacement();
void ShowFinished();

// The name under which a file of this (upper-case) name is present in the current
// directory, whatever the case of its letters; empty when there is none.
std::string FindFileAnyCase(const std::string& name);
