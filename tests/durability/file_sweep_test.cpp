// The desk program's other files damaged, each kind of damage one by one: the
// configuration, the code files, reserved and closed dates, the help files and the chain
// forms. Reading any of them never hangs or crashes; a file that cannot be used ends the
// step with a message that names it.
#include <functional>

#include "desk/codes/code_files.h"
#include "desk/codes/codes.h"
#include "desk/codes_fixture.h"
#include "desk/forms/desk_config.h"
#include "desk/modules/autochain.h"
#include "desk/shell/steps.h"
#include "shared/calendar/closed_days.h"
#include "shared/calendar/reserved_dates.h"
#include "shared/dates/date_entry.h"
#include "shared/docket/chain_file.h"
#include "shared/screen/help.h"
#include "support/damage.h"
#include "support/no_hang.h"

namespace {
namespace fs = std::filesystem;

class FileSweepTest : public CodesTest {};

void MakeSoundFiles() {
  ASSERT_EQ(WriteConfigFile(DefaultConfig()), 0);
  ReservedDateTable reserved{};
  reserved[0] = "910315";
  reserved[1] = "910402";
  ASSERT_EQ(WriteReservedDates(reserved), 0);
  ASSERT_EQ(WriteClosedDays({{"910320", "Office outing"}, {"910501", "Move"}}), 0);
  ChainForm form;
  form.FormName = "Complaint";
  form.StepCount = 2;
  form.StepAction[0] = "Answer";
  form.StepUnit[0] = "D";
  form.StepAmount[0] = "10";
  form.StepAction[1] = "Reply";
  form.StepUnit[1] = "W";
  form.StepAmount[1] = "3";
  ASSERT_EQ(WriteChainForm(0, form), 0);
  ASSERT_EQ(WriteChainForm(1, form), 0);
  for (const char* name : {"WXBSCR.DAT", "WXBSCR.PTR"})
    fs::copy_file(fs::path(WXB_BUILT_HELP) / name, name);
}

TEST_F(FileSweepTest, EachDamagedFileIsReadWithoutAHangOrCrashAndRefusedByName) {
  const struct {
    const char* name;
    std::function<void()> read;
  } files[] = {
      {"WXBCFG.DAT", [] { PreInitStep(); }},
      {"WXBCODE.DAT",
       [] {
         if (!OpenCodeFiles()) return;
         EnteredCode = "B";
         uint8_t found = 0;
         FindCode(found);
         CloseCodeFiles();
       }},
      {"WXBPTR.DAT",
       [] {
         if (!OpenCodeFiles()) return;
         EnteredCode = "D";
         uint8_t found = 0;
         FindCode(found);
         CloseCodeFiles();
       }},
      {"WXBRES.DAT",
       [] {
         DateText date("910315");
         uint8_t key = 0;
         EnterDate(date, 25, 14, 11, 1, "DDT", key);
       }},
      {"WXBHOL.DAT", [] { LoadClosedDays(); }},
      {"WXBCHAIN.DAT",
       [] {
         ChainForm form;
         PickChainForm(form);
       }},
      {"WXBSCR.DAT", [] { ShowHelp(1); }},
      {"WXBSCR.PTR", [] { ShowHelp(1); }},
  };
  for (const auto& f : files) {
    for (const damage::Kind& kind : damage::AnyFileKinds()) {
      SCOPED_TRACE(std::string(f.name) + ": " + kind.what);
      ResetCodeFiles();
      ResetConfigState();
      ResetRecordManager();
      InitRecordManager();
      for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e);
      AddCodes({{"B", "Bee"}, {"D", "Dee"}, {"F", "Eff"}});
      MakeSoundFiles();
      if (!kind.apply(f.name)) continue;
      std::vector<std::string> seen;
      con.onWait = [&] {
        if (con.PendingKeys()) return;
        seen.push_back(con.Dump());
        // A question takes only Y or N: Esc leaves at the next field instead.
        con.Char(con.Find("(Y/N)") ? 'N' : seen.size() > 20 ? 27 : 13);
      };
      int code = 0;
      bool ended = false;
      ASSERT_TRUE(FinishesWithoutWaiting({f.name}, [&] {
        try {
          f.read();
        } catch (const ProgramEnded& e) {
          ended = true;
          code = e.exitCode;
        }
      })) << "hung";
      con.onWait = nullptr;
      EXPECT_LE(seen.size(), 22u) << "kept asking";
      // A program that ends on it, or a file that is no file, is said with its name.
      std::error_code ec;
      const bool plain = fs::is_regular_file(fs::symlink_status(f.name, ec));
      if (ended || !plain) {
        bool named = false;
        for (const std::string& s : seen) named = named || s.find(f.name) != std::string::npos;
        EXPECT_TRUE(named) << "ended " << ended << " code " << code << "\n"
                           << (seen.empty() ? std::string() : seen.back());
      }
      if (!plain) {
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(f.name, ec))) << "made over it";
      }
    }
  }
}
}  // namespace
