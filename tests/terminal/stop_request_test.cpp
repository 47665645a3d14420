#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "shared/platform/program.h"

namespace {
class StopRequest : public ::testing::Test {
 protected:
  void SetUp() override { ResetStopRequest(); }
  void TearDown() override { ResetStopRequest(); }
};

int EndCode(void (*serve)()) {
  try {
    serve();
  } catch (const ProgramEnded& e) {
    return e.exitCode;
  }
  return -1;
}

TEST_F(StopRequest, NothingHappensWithoutARequest) {
  int calls = 0;
  SetStopHandler([&] { ++calls; });
  EXPECT_FALSE(StopRequested());
  EXPECT_EQ(EndCode(ServeStopRequest), -1);
  EXPECT_EQ(calls, 0);
}

TEST_F(StopRequest, HandlerRunsThenTheProgramEnds) {
  int calls = 0;
  SetStopHandler([&] { ++calls; });
  RequestStop();
  EXPECT_TRUE(StopRequested());
  EXPECT_EQ(EndCode(ServeStopRequest), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(StopRequested());
}

TEST_F(StopRequest, DefaultHandlerEndsWithCodeZeroAndRunsTheExitHooks) {
  bool hookRan = false;
  AddExitHook([&] { hookRan = true; });
  RequestStop();
  EXPECT_EQ(EndCode(ServeStopRequest), 0);
  EXPECT_TRUE(hookRan);
}

TEST_F(StopRequest, HandlerMayEndTheProgramItself) {
  SetStopHandler([] { EndProgram(4); });
  RequestStop();
  EXPECT_EQ(EndCode(ServeStopRequest), 4);
}

// A handler that waits (a closing message) serves again; a second stop then ends the
// program at once instead of starting the handler over.
TEST_F(StopRequest, SecondStopWhileTheHandlerWaitsEndsAtOnce) {
  int calls = 0;
  SetStopHandler([&] {
    ++calls;
    ServeStopRequest();  // no new request yet: the handler carries on
    RequestStop();
    ServeStopRequest();
    ADD_FAILURE() << "the handler went on after the second stop";
  });
  RequestStop();
  EXPECT_EQ(EndCode(ServeStopRequest), 0);
  EXPECT_EQ(calls, 1);
  // Served to the end: a later request runs the handler again.
  RequestStop();
  EXPECT_EQ(EndCode(ServeStopRequest), 0);
  EXPECT_EQ(calls, 2);
}

// A failure's notice goes with the ending to the exit handler, after the exit hooks (the
// terminal's restore), so that a program can show it on the restored terminal.
TEST(ProgramEnd, TheNoticeReachesTheExitHandlerAfterTheExitHooks) {
  std::vector<std::string> events;
  AddExitHook([&] { events.push_back("hook"); });
  SetExitHandler([&](int code, std::string_view notice) {
    events.push_back("handler " + std::to_string(code) + ": " + std::string(notice));
    throw ProgramEnded(code, notice);
  });
  std::string caught;
  try {
    EndProgram(101, "the printer failed (error 101)");
  } catch (const ProgramEnded& e) {
    caught = e.notice;
  }
  ThrowOnProgramEnd();
  EXPECT_EQ(events,
            (std::vector<std::string>{"hook", "handler 101: the printer failed (error 101)"}));
  EXPECT_EQ(caught, "the printer failed (error 101)");
}

}  // namespace
