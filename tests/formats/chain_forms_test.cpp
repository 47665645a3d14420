// The AutoChain forms the desk writes are the converter's, byte for byte, and a file in
// another layout is never written by the desk.
#include <gtest/gtest.h>

#include <vector>

#include "convert/old_records.h"
#include "desk/module_edit_fixture.h"
#include "desk/modules/modules.h"
#include "shared/docket/chain_file.h"

namespace {

class ChainFormsTest : public ModuleTest {
 protected:
  // The form typed into the editor: name, tag, then each step's action, amount, unit and
  // direction; lower-case letters are taken as capitals.
  void TypeForm(const char* name, const char* tag,
                const std::vector<std::vector<const char*>>& steps) {
    Type(name).Tab().Type(tag).Tab();
    for (const auto& step : steps) {
      for (const char* field : step) Type(field).Tab();
    }
    F10();
  }
};

TEST_F(ChainFormsTest, AFormTypedInTheEditorIsStoredAsTheConverterWritesIt) {
  // The converter's form from an old record counting forward, with one step back.
  OldChainForm old;
  old.FormName = "Trial";
  old.FormTag = "CIV";
  old.StepCount = 3;
  old.Forward = 1;
  const char* actions[] = {"Pretrial statement", "Motions in limine", "Post-trial motions"};
  const char* amounts[] = {"-30", "-14", "28"};
  for (int i = 0; i < 3; ++i) {
    old.Action[i] = actions[i];
    old.Amount[i] = amounts[i];
    old.Unit[i] = "D";
  }
  std::vector<uint8_t> want(ChainForm::kSize);
  ConvertChainForm(old).Encode(want.data());

  Char('A');  // a new form
  TypeForm("Trial", "CIV",
           {{"Pretrial statement", "30", "d", "b"},
            {"Motions in limine", "14", "D", "B"},
            {"Post-trial motions", "28", "D", "f"}});
  Expect("Trial").Esc();
  Run([] { AutoChainModule('E'); });
  const std::vector<char> got = FileBytes(kChainFileName);
  ASSERT_EQ(got.size(), ChainForm::kSize);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), reinterpret_cast<const uint8_t*>(got.data())));

  // Opened again, a step changed in place: the one record is rewritten, nothing added.
  Enter().Tab(2).Type("Pretrial statement due").F10();
  Esc();
  Run([] { AutoChainModule('E'); });
  const ChainForms forms = ReadChainForms();
  ASSERT_EQ(forms.Forms.size(), 1u);
  EXPECT_EQ(forms.Forms[0].StepAction[0].view(), "Pretrial statement due");
  EXPECT_EQ(forms.Forms[0].StepCount, 3);
}

TEST_F(ChainFormsTest, StepsAreClosedUpAndAnIncompleteStepIsRefused) {
  Char('A');
  // Step 1 left empty, step 2 without a unit: refused; then the unit given.
  Type("Appeal").Tab().Tab().Tab(4).Type("Notice of appeal").Tab().Type("30").Tab(3).F10();
  Expect("Step 2 needs an amount, a unit (D, W, M or Y) and F or B.").Enter();
  // The editor is back on the field F10 was pressed in (step 3's action): back to the unit.
  Ext(Scan::ShiftTab).Ext(Scan::ShiftTab).Type("D").Tab().Type("F").F10();
  Esc();
  Run([] { AutoChainModule('E'); });
  const ChainForms forms = ReadChainForms();
  ASSERT_EQ(forms.Forms.size(), 1u);
  const ChainForm& f = forms.Forms[0];
  EXPECT_EQ(f.StepCount, 1);
  EXPECT_EQ(f.StepAction[0].view(), "Notice of appeal");
  EXPECT_EQ(f.StepUnit[0].view(), "D");
  EXPECT_EQ(f.StepDirection[0].view(), "F");
  EXPECT_TRUE(f.StepAction[1].empty());
  EXPECT_EQ(f.FormFlag, 1);
}

TEST_F(ChainFormsTest, DeletingAFormKeepsTheOthersInTheirOrder) {
  for (const char* name : {"One", "Two", "Three"}) {
    ChainForm f;
    f.FormName = name;
    f.StepCount = 1;
    f.StepAction[0] = "Step";
    f.StepAmount[0] = "1";
    f.StepUnit[0] = "D";
    f.StepDirection[0] = "F";
    ASSERT_EQ(WriteChainForm(static_cast<int>(ReadChainForms().Forms.size()), f), 0);
  }
  Ext(Scan::Down).Char('D').Expect("Delete the form Two? (Y/N)").Char('Y');
  Esc();
  Run([] { AutoChainModule('E'); });
  const ChainForms forms = ReadChainForms();
  ASSERT_EQ(forms.Forms.size(), 2u);
  EXPECT_EQ(forms.Forms[0].FormName.view(), "One");
  EXPECT_EQ(forms.Forms[1].FormName.view(), "Three");
  EXPECT_EQ(FileBytes(kChainFileName).size(), 2 * ChainForm::kSize);
}

TEST_F(ChainFormsTest, AnOldLayoutFileIsNotWrittenByTheDesk) {
  // Two forms of the earlier release: 760 bytes, no whole number of current forms.
  std::vector<uint8_t> oldFile(2 * OldChainForm::kSize);
  OldChainForm old;
  old.FormName = "Old";
  old.StepCount = 1;
  old.Action[0] = "Answer";
  old.Amount[0] = "20";
  old.Unit[0] = "D";
  old.Encode(oldFile.data());
  old.Encode(oldFile.data() + OldChainForm::kSize);
  {
    std::ofstream out(kChainFileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(oldFile.data()), static_cast<long>(oldFile.size()));
  }
  Expect("WXBCHAIN.DAT isn't in the current layout, so it is left as it is.");
  Char('A').Expect("WXBCHAIN.DAT isn't in the current layout.  Run the converter first.");
  Enter().Esc();
  Run([] { AutoChainModule('E'); });
  Expect("Run the converter first.").Enter();
  Run([] { AutoChainModule('A'); });
  const std::vector<char> after = FileBytes(kChainFileName);
  EXPECT_TRUE(std::equal(oldFile.begin(), oldFile.end(),
                         reinterpret_cast<const uint8_t*>(after.data()),
                         reinterpret_cast<const uint8_t*>(after.data()) + after.size()));
  EXPECT_EQ(WriteChainForm(0, ChainForm{}), kChainFileWrongSize);
  EXPECT_EQ(DeleteChainForm(0), kChainFileWrongSize);
}
}  // namespace
