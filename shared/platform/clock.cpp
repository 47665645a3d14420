/*
 * Answers the date and time through a replaceable clock, which is the system's local time until
 * SetClock installs another.
 */
#include "shared/platform/clock.h"

#include <sys/time.h>

#include <ctime>

namespace {
class SystemClock : public Clock {
 public:
  ClockReading Now() override {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm tm{};
    time_t t = tv.tv_sec;
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0; 999999 microseconds give 99 hundredths.
    return {tm.tm_year + 1900,
            tm.tm_mon + 1,
            tm.tm_mday,
            tm.tm_hour,
            tm.tm_min,
            tm.tm_sec,
            static_cast<int>(tv.tv_usec / 10000)};
  }
};
SystemClock gSystem;
Clock* gClock = &gSystem;
}  // namespace

Clock& TheClock() {
  return *gClock;
}
void SetClock(Clock* clock) {
  gClock = clock ? clock : &gSystem;
}
