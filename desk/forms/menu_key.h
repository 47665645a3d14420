// The key last read by the main, Add, AutoChain, Responses and System Maintenance menus.
// Leaving AutoChain or Responses leaves 27 here, which also ends the Add menu; the forms
// and modules the menus call read and set it too.
#pragma once
#include <cstdint>

extern uint8_t MenuKey;
