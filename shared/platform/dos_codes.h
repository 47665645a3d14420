// The DOS-style error codes every layer reports, by name. The values are those of the
// record manager's error table and of DIVURIR.ERR, and the exit codes of a failure on a
// file other than the docket's, so they never change.
//
// Which layer reports through which channel:
// - the file layer (Files), the configuration, code, ledger and other file readers, and
//   the printer return 0 or one of these codes;
// - the record manager sets the status globals AccessOk / AccessStatus (one of these, or
//   its own codes from 1000) and leaves the caller to look;
// - what the record manager cannot go on from ends in the fatal report (DIVURIR.ERR, the
//   installed screen, ExitCode::kFatal);
// - a program ends only through EndProgram (shared/platform/program.h), which tests turn
//   into a ProgramEnded exception.
#pragma once

enum DosCode : int {
  kDosOk = 0,
  kDosInvalidFunction = 1,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNotEnoughMemory = 8,
  kDosInvalidAccessCode = 12,
  kDosInvalidDrive = 15,
  kDosCannotRemoveCurrentFolder = 16,
  kDosNotSameDevice = 17,
  kDosDiskRead = 100,
  kDosDiskWrite = 101,
  kDosFileNotAssigned = 102,
  kDosFileNotOpen = 103,
  kDosFileNotOpenForInput = 104,
  kDosFileNotOpenForOutput = 105,
  kDosInvalidNumericFormat = 106,
  kDosDeviceWriteFault = 160,
  kDosPrintCommandStopped = 161,
  kDosNotAFile = 180,  // a folder, a pipe, a device or a link to nothing under the name
  // Run-time errors the error table also names.
  kDosDivisionByZero = 200,
  kDosRangeCheck = 201,
  kDosStackOverflow = 202,
  kDosHeapOverflow = 203,
  kDosInvalidPointer = 204,
};
