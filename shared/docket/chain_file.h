// Reading and writing the forms of WXBCHAIN.DAT for the desk program. Every change is
// durable when it answers: one form is written whole in one write and synced, and a
// deletion writes the remaining forms to a new file that then takes the old one's name,
// so a program killed at any moment leaves either the old forms or the new ones.
#pragma once
#include <vector>

#include "shared/docket/autochain.h"

enum class ChainFileState {
  Missing,    // no file: no forms, and the first form written makes it
  Sound,      // a whole number of forms (an empty file included)
  WrongSize,  // not a whole number of forms: an earlier release's file or damage; no
              // form is read from it and it is never written
  NotAFile,   // a folder, a pipe or a link to nothing under the name: never written
};

struct ChainForms {
  ChainFileState State = ChainFileState::Missing;
  std::vector<ChainForm> Forms;
  int Repaired = 0;  // fields brought into range while reading
};

// A failed read ends the program with its code.
ChainForms ReadChainForms();

// The answers of the writers besides 0 and a DOS code.
inline constexpr int kChainFileWrongSize = -1;  // the file is not written to
inline constexpr int kChainFormNotThere = -2;   // no form at that position

// Writes the form at its position (0-based); the position just past the last form adds
// it at the end. FormFlag is written as 1.
int WriteChainForm(int position, const ChainForm& form);
int DeleteChainForm(int position);
