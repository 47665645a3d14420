// Storing an edit of an entry that another program changed or deleted while it was open:
// the person is told, shown their version, and chooses. Nothing is ever written over
// another version unasked, nor over a record that now holds another entry.
#pragma once
#include "desk/entry/entry_ops.h"

inline constexpr char kEntryChangedText[] = "Someone changed this entry while you had it open.";

// What the person chose in the box.
enum class ConflictChoice {
  KeepTheirs,  // their version stays (a deleted entry stays deleted)
  StoreYours,  // over theirs; for a deleted entry: added as a new entry
  GoBack,      // back to the form, the edit kept
};
// The box for a state other than Unchanged; `theirs` is shown when the state is Changed.
// For a delete (Changed only) "yours" is deleting their version all the same.
ConflictChoice AskAboutConflict(HeldEntryState state, const DocketEntry& theirs,
                                bool deleting = false);

enum class StoreOutcome {
  Stored,       // the edit is on the docket, in its record
  StoredAnew,   // the entry had been deleted; the edit is a new entry (held names it)
  KeptTheirs,   // their version stays; held holds it
  LeftDeleted,  // the entry had been deleted and stays so; held is unchanged
  GoBack,       // nothing stored; back to the form
};
// Stores the edit of the held entry, asking whenever the record no longer holds what was
// read (again after each answer, as it may have changed once more meanwhile).
StoreOutcome StoreEditedEntry(HeldEntry& held, const DocketEntry& edited);

enum class DeleteOutcome { Deleted, KeptTheirs, WasDeleted };
// Deletes the held entry where it is still as read; otherwise tells the person, shows
// their version and deletes it only when asked to (a deleted one: nothing to do).
DeleteOutcome DeleteHeldEntryAsked(HeldEntry& held);
