// Runs a step that must not wait on a file: when it is still running after a few seconds,
// the pipes named are opened from the writing side, which lets a blocked open or read of
// them come back, and the step counts as hung.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

template <class Step>
bool FinishesWithoutWaiting(const std::vector<std::string>& pipes, Step step) {
  auto done = std::async(std::launch::async, step);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
    done.get();
    return true;
  }
  for (int tries = 0; done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready;
       ++tries) {
    for (const std::string& p : pipes) {
      int fd = ::open(p.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
    if (tries > 100) break;  // give up on it: the test run ends with the thread
  }
  if (done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) done.get();
  return false;
}

// A named pipe, as an odd file in place of a docket file.
inline bool MakePipe(const std::string& name) {
  return ::mkfifo(name.c_str(), 0600) == 0;
}
