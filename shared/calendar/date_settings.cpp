#include "shared/calendar/date_settings.h"

char MoveDirection = 'B';
PString<1> DateSeparator = "/";

void ResetDateSettings() {
  MoveDirection = 'B';
  DateSeparator = "/";
}
