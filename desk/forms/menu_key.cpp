/*
 * Defines the shared menu key, 0 until one is stored.
 */
#include "desk/forms/menu_key.h"

uint8_t MenuKey = 0;
