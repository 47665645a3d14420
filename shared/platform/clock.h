// The system calendar and clock.
#pragma once

struct ClockReading {
  int year, month, day;  // four-digit year
  int hour, minute, second, hundredths;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading Now() = 0;
};

// A clock a test sets.
class FixedClock : public Clock {
 public:
  explicit FixedClock(ClockReading r = {1990, 6, 20, 9, 30, 0, 0}) : reading(r) {}
  ClockReading Now() override { return reading; }
  void SetDate(int y, int m, int d) {
    reading.year = y;
    reading.month = m;
    reading.day = d;
  }
  ClockReading reading;
};

Clock& TheClock();
// nullptr puts the system clock back.
void SetClock(Clock* clock);
