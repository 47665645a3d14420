// Folders and pipes under the names of the files the desk opens: each is said with its
// name, nothing waits on it, and nothing is made over it.
#include <functional>

#include "desk/forms/docket_open.h"
#include "desk/shell/steps.h"
#include "durability/durability_fixture.h"
#include "shared/dates/date_entry.h"
#include "shared/screen/help.h"
#include "support/no_hang.h"

namespace {
namespace fs = std::filesystem;

class OddFilesTest : public DurabilityTest {};

TEST_F(OddFilesTest, NoPlainFileUnderAFileNameIsSaidNotWaitedOn) {
  const struct {
    const char* name;
    std::function<void()> step;
  } cases[] = {
      {"WXBCFG.DAT", [] { PreInitStep(); }},
      {"WXBRES.DAT",
       [] {
         DateText date("910315");
         uint8_t key = 0;
         EnterDate(date, 25, 14, 11, 1, "DDT", key);
       }},
      {"WXBFIL.DAT", [] { OpenDocketFilesStep(); }},
      {"WXBFIL.IXR", [] { OpenDocketFilesStep(); }},
      {"WXBFIL.LCK", [] { ClaimDocket(); }},
      {"WXBSCR.PTR", [] { ShowHelp(1); }},
  };
  for (const auto& c : cases) {
    for (bool pipe : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (pipe ? " pipe" : " folder"));
      // The handles of the round before are closed unwritten before the folder is emptied under
      // them.
      AsIfStopped();
      ResetDocketRun();
      for (const auto& f : fs::directory_iterator(".")) fs::remove_all(f);
      CreateDocketFiles('B');
      CloseDocketFiles();
      std::ofstream("WXBSCR.DAT") << "x";
      // Some of these names may not exist yet, which remove lets pass; one that does must go,
      // since create_directory answers false for a name already taken.
      fs::remove(c.name);
      ASSERT_TRUE(pipe ? MakePipe(c.name) : fs::create_directory(c.name));
      bool told = false;
      // The message may have left the screen by a later wait, so told stays true once set. Each
      // wait gets a key, Y for a question and Enter otherwise, so the step can go on.
      con.onWait = [&] {
        told = told || con.Find(std::string(c.name) + " is not a file I can use.");
        con.Char(con.Find("(Y/N)") ? 'Y' : 13);
      };
      ASSERT_TRUE(FinishesWithoutWaiting({c.name}, [&] {
        // A step may return or end the program; both pass, as long as the message was shown.
        try {
          c.step();
        } catch (const ProgramEnded&) {
        }
      }));
      // The handler holds a reference to told, which ends with this round.
      con.onWait = nullptr;
      EXPECT_TRUE(told);
      EXPECT_TRUE(pipe ? fs::is_fifo(c.name) : fs::is_directory(c.name));
    }
  }
}
}  // namespace
