// The screen of one docket entry found in a search order: shown on the Docket Entry Form,
// with keys to change it, delete it, and step to the next or previous entry of the order.
// Edit S and Browse share it.
#pragma once
#include <cstdint>

// The order's position must stand on recordNumber. Runs until Esc; afterwards the position
// and recordNumber are on the entry shown last. False when the order has no entry left
// (the last one was deleted).
bool ShowFoundEntries(char order, int32_t& recordNumber);

// Asks for the order and the start value and searches: true with the position on the
// first entry at or above the value, false when the user quit. "Record not found." is
// shown, and the questions asked again, when nothing lies at or above the value.
bool FindStartEntry(char& order, int32_t& recordNumber);
