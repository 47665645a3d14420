// The report's destination and hold: what a scoped ReportDestination sets, and what is
// back once it ends, so that a listing into a file leaves the printer as the destination.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "shared/listing/lister_state.h"

namespace {
std::string* sentA;
std::string* sentB;
const ReportOutput kA{[] { return true; },
                      [](std::string_view b) {
                        sentA->append(b);
                        return 0;
                      },
                      "A"};
const ReportOutput kB{[] { return true; },
                      [](std::string_view b) {
                        sentB->append(b);
                        return 0;
                      },
                      "B"};

class ReportOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetListerState();
    sentA = &a;
    sentB = &b;
    ListerKit.printer = kA;  // stands in for the printer
  }
  void TearDown() override { ResetListerState(); }
  std::string a, b;
};

TEST_F(ReportOutputTest, ADestinationHoldsForItsScopeAndThePrinterIsBackAfter) {
  PrintText("1");
  {
    ReportDestination toB(kB, PrintHold::kSend);
    EXPECT_STREQ(CurrentOutput().name, "B");
    PrintText("2");
  }
  EXPECT_STREQ(CurrentOutput().name, "A");
  PrintText("3");
  EXPECT_EQ(a, "13");
  EXPECT_EQ(b, "2");
}

TEST_F(ReportOutputTest, KeptBackBytesGoOutInFrontOfTheNextSentAndTheHoldEndsWithItsScope) {
  {
    ReportDestination keep(ReportPrinter(), PrintHold::kKeepBack);
    PrintText("setup;");
    {
      // A report kept back inside the kept-back start: still nothing goes out.
      ReportDestination inner(ReportPrinter(), PrintHold::kKeepBack);
      PrintLine("report");
    }
    PrintText("more;");
    EXPECT_EQ(a, "");
  }
  PrintText("next");
  EXPECT_EQ(a, "setup;report\r\nmore;next");
}

TEST_F(ReportOutputTest, HeldBytesAreSentByTheCallerWhenNothingElseFollows) {
  {
    ReportDestination keep(ReportPrinter(), PrintHold::kKeepBack);
    PrintText("whole report");
  }
  EXPECT_EQ(a, "");
  EXPECT_EQ(SendHeldOutput(), 0);
  EXPECT_EQ(a, "whole report");
  EXPECT_EQ(SendHeldOutput(), 0);  // nothing held any more: nothing sent twice
  EXPECT_EQ(a, "whole report");
}

}  // namespace
