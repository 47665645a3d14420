// The Responses menu's modules on the scripted console (today is Friday 1 March 1991):
// the form with the date served, the computation box, and the entry stored.
#include <functional>
#include <string>
#include <vector>

#include "desk/module_edit_fixture.h"
#include "desk/modules/modules.h"
#include "shared/calendar/reserved_dates.h"

namespace {
using ResponsesTest = ModuleTest;

void Federal() {
  RespondToServiceModule(1);
}
void Local() {
  RespondToServiceModule(2);
}

TEST_F(ResponsesTest, EachModuleStoresAnOrdinaryEntryOnTheComputedDate) {
  struct Case {
    const char* what;
    void (*module)();
    const char* served;
    std::function<void(ModuleTest&)> own;  // from the first action line to before F10
    std::vector<std::string> box;          // texts the computation box shows
    const char* due;
    const char* time;
    std::vector<std::string> actions;
  } cases[] = {
      // Fri 2/1/91 + 30 days = Sun 3/3/91, back to Fri 3/1/91, + 3 mail days.
      {"federal by mail",
       Federal,
       "2/1/91",
       [](ModuleTest& t) { t.Tab(5).Type("y"); },
       {"moved off Sun", "Fri 3/1/91", "+ 3 mail days", "Mon 3/4/91"},
       "910304",
       "",
       {"Response due (Fed)", "Served 2/1/91 +30d=3/3/91 >3/1/91 +3 mail=3/4/91", ""}},
      // Not by mail: the period and the move only; the due date is today.
      {"federal not by mail",
       Federal,
       "2/1/91",
       [](ModuleTest&) {},
       {"moved off Sun", "Fri 3/1/91"},
       "910301",
       "",
       {"Response due (Fed)", "Served 2/1/91 +30d=3/3/91 >3/1/91", ""}},
      // Rule set 3 (NY, 5 days), 2 weeks and the typed action line kept: 2/15/91 + 14 + 5.
      {"local NY in weeks",
       Local,
       "2/15/91",
       [](ModuleTest& t) {
         t.Type("Answer to complaint").Tab(3).Type("3").Tab().Type("2");
         t.Tab().Type("w").Tab().Type("y");
       },
       {"+ 2 weeks", "Fri 3/1/91", "+ 5 mail days", "Wed 3/6/91"},
       "910306",
       "",
       {"Answer to complaint", "Served 2/15/91 +2w=3/1/91 +5 mail=3/6/91", ""}},
      // Special response 1: 2 business days from Fri 3/1/91 (over the weekend), then 15
      // calendar days.
      {"special FCC Hearing",
       SpecialResponsesModule,
       "3/1/91",
       [](ModuleTest&) {},
       {"+ 2 business days", "Tue 3/5/91", "+ 15 days", "Wed 3/20/91"},
       "910320",
       "",
       {"Response due (FCC Hearing)", "Served 3/1/91 +2 bus.days=3/5/91 +15d=3/20/91", ""}},
      // Special response 2: 30 days to Sunday 3/31/91, back to Friday, + 1 business day.
      {"special ITC Review",
       SpecialResponsesModule,
       "3/1/91",
       [](ModuleTest& t) { t.Tab(3).Type("2"); },
       {"moved off Sun", "Fri 3/29/91", "+ 1 business day", "Mon 4/1/91"},
       "910401",
       "",
       {"Response due (ITC Review)", "Served 3/1/91 +30d=3/31/91 >3/29/91", "+1 bus.day=4/1/91"}},
      // Texas: Tue 2/12/91 + 20 days is Monday 3/4/91, so the Monday after; at 10:00 AM.
      {"texas",
       TexasStyleModule,
       "2/12/91",
       [](ModuleTest&) {},
       {"+ 20 days", "Mon 3/4/91", "next Monday after", "Mon 3/11/91"},
       "910311",
       "A10:00",
       {"Response due (Texas)", "Served 2/12/91 +20d=3/4/91 next Mon=3/11/91", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CreateDocketFiles('B');
    Type("Acme").Tab().Type("Smith v. Acme").Tab().Type("jb").Tab(4).Type(c.served).Tab();
    c.own(*this);
    F10().Expect("How the due date comes about");
    for (const std::string& text : c.box) Expect(text);
    Type("Y").Expect("Entry stored.  Another response? (Y/N)").Type("N");
    Run(c.module);
    auto stored = ByDueDate();
    ASSERT_EQ(stored.size(), 1u);
    const DocketEntry& e = stored[0].entry;
    EXPECT_EQ(e.Client.view(), "Acme");
    EXPECT_EQ(e.Attorneys[0].view(), "JB");
    EXPECT_EQ(e.DueDate.view(), c.due);
    EXPECT_EQ(e.DueTime.view(), c.time);
    EXPECT_EQ((std::vector<std::string>{e.Action[0].str(), e.Action[1].str(), e.Action[2].str()}),
              c.actions);
    ExpectKeysMatchEntries();
  }
}

TEST_F(ResponsesTest, NothingIsStoredUntilTheBoxAndTheQuestionsAreAnsweredYes) {
  struct Case {
    const char* what;
    const char* served;
    std::function<void(ModuleTest&)> fromBox;  // at the box, until the module ends
    size_t stored;
  } cases[] = {
      {"Esc in the box leaves", "2/1/91", [](ModuleTest& t) { t.Esc(); }, 0},
      {"B goes back to the form; F10 there shows the box again, F10 in it stores", "2/1/91",
       [](ModuleTest& t) {
         t.Type("B").F10().Expect("How the due date comes about").F10();
         t.Expect("Another response?").Type("N");
       },
       1},
      // 1/1/91 + 30 days is Thursday 1/31/91, before today: N goes back to the form.
      {"a past due date is asked about", "1/1/91",
       [](ModuleTest& t) {
         t.Type("Y").Expect("That date is before today's date.").Type("N");
         t.Esc().Expect("Leave without storing this entry?").Type("Y");
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CreateDocketFiles('B');
    Type("Acme").Tab(2).Type("jb").Tab(4).Type(c.served);
    F10().Expect("How the due date comes about");
    c.fromBox(*this);
    Run(Federal);
    EXPECT_EQ(ByDueDate().size(), c.stored);
  }
}

TEST_F(ResponsesTest, AReservedDueDateIsAskedAboutButTheMoveIsNotShownAgain) {
  CreateDocketFiles('B');
  ReservedDateTable reserved{};
  reserved[0] = "910304";
  ASSERT_EQ(WriteReservedDates(reserved), 0);
  // 2/1/91 + 30 = Sunday 3/3/91, back to Friday 3/1/91, + 3 mail days = Monday 3/4/91.
  Type("Acme").Tab(2).Type("jb").Tab(4).Type("2/1/91").Tab(6).Type("y");
  F10().Expect("moved off Sun").Type("Y");
  Expect("You told me to reserve that date.").Type("Y");
  Expect("Another response?").Type("N");
  Run(Federal);
  auto stored = ByDueDate();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].entry.DueDate.view(), "910304");
}

}  // namespace
