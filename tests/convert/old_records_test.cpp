/*
 * Checks how bytes written by the older releases become current records, working on buffers in
 * memory only. The file size picks the layout, Decode then takes a record apart and returns how
 * many stored values it had to repair, and for chain forms ConvertChainForm and Encode carry the
 * result on to the current layout. Each test builds a sound record, spoils chosen bytes by offset
 * and compares the fields and the repair count.
 */
#include "convert/old_records.h"

#include <gtest/gtest.h>

#include "convert_fixture.h"

namespace {
TEST(DataReleaseTest, SizesAreTriedIn120_199_312OrderWithTheLastMatchWinning) {
  struct Case {
    uint32_t size;
    char code;
  } cases[] = {
      {1200, '1'}, {1990, '2'}, {23880, '2'},  // 23880 = 199 x 120
      {936, '3'},  {0, '3'},    {199 * 312, '3'},   {120 * 312, '3'},
      {1000, 0},   {121, 0},    {4294967160u, '1'},  // 32-bit size divisible by 120 only
  };
  for (const Case& c : cases) EXPECT_EQ(DataReleaseForSize(c.size), c.code) << c.size;
}

TEST(OldDocketRecordTest, Release1xFieldsComeFromTheirOffsetsAndTheLinkIsSignWidened) {
  Bytes r = Old1x({"ACME", "Patent", "R-1", "ab", "CD", "EFG", "910315", "", "Answer due", 0});
  // Overwrites the link of 0 with two bytes of FF: widened with its sign that is -1, without it
  // 65535.
  PutInt(r, 0, 0xFFFF, 2);
  OldDocketRecord rec;
  EXPECT_EQ(DecodeOldDocketRecord(r.data(), kRelease1xSize, rec), 0);
  EXPECT_EQ(rec.RecordLink, -1);
  EXPECT_EQ(rec.Client.view(), "ACME");
  EXPECT_EQ(rec.Matter.view(), "Patent");
  EXPECT_EQ(rec.RefNo.view(), "R-1");
  EXPECT_EQ(rec.Attorneys[0].view(), "ab");
  EXPECT_EQ(rec.Attorneys[2].view(), "EFG");
  EXPECT_EQ(rec.DueDate.view(), "910315");
  EXPECT_TRUE(rec.DueTime.empty());
  EXPECT_EQ(rec.Action1.view(), "Answer due");
}

TEST(OldDocketRecordTest, LengthBytesBeyondTheOldCapacityAreCutAndCounted) {
  Bytes r21 = Old21({std::string(50, 'C'), "M", "", "JB", "", "", "991231", "P 2:30", "x", 0});
  // The client's length byte is at 4 in this layout but at 2 in release 1.x.
  r21[4] = 51;    // client: one beyond 50
  r21[141] = 99;  // time
  OldDocketRecord rec;
  EXPECT_EQ(DecodeOldDocketRecord(r21.data(), kRelease21Size, rec), 2);
  EXPECT_EQ(rec.Client.size(), 50u);
  EXPECT_EQ(rec.DueTime.size(), 6u);
  EXPECT_EQ(rec.Matter.view(), "M");

  // In release 1.x the client held 30: a length of 40 must not take the matter's bytes.
  Bytes r1 = Old1x({std::string(30, 'c'), "MATTER", "", "", "", "", "910101", "", "", 0});
  // The limit has to be the old field's 30, not the 50 or more the decoded field can hold, or 40
  // would pass uncut.
  r1[2] = 40;
  EXPECT_EQ(DecodeOldDocketRecord(r1.data(), kRelease1xSize, rec), 1);
  EXPECT_EQ(rec.Client, std::string(30, 'c'));
}

// Builds a 380-byte old form. Each text takes its capacity plus a length byte, hence the strides
// of 2, 4 and 31; the last action ends at 101 + 9 x 31 = 380. All nine steps are filled whatever
// the count says, so a step wrongly carried over shows up.
Bytes OldForm(bool forward, int16_t count, const std::vector<std::string>& amounts) {
  Bytes r(380, 0);
  PutText(r, 0, 30, "Answer chain");
  PutText(r, 31, 12, "TAG");
  PutInt(r, 44, count, 2);
  r[46] = forward ? 1 : 0;
  for (int i = 0; i < 9; ++i) {
    PutText(r, 47 + 2 * i, 1, "D");
    PutText(r, 65 + 4 * i, 3, i < static_cast<int>(amounts.size()) ? amounts[i] : "7");
    PutText(r, 101 + 31 * i, 30, "Step " + std::to_string(i + 1));
  }
  return r;
}

TEST(ChainConversionTest, DirectionComesFromTheSignElseFromTheForwardFlag) {
  struct Case {
    bool forward;
    // A minus sign means backward under either flag; it does not reverse a backward form. The sign
    // itself is dropped, so "-5" becomes "5" with "B".
    const char* directions;
  } cases[] = {{true, "FBF"}, {false, "BBB"}};
  for (const Case& c : cases) {
    OldChainForm old;
    ASSERT_EQ(old.Decode(OldForm(c.forward, 3, {"10", "-5", "30"}).data()), 0);
    ChainForm form = ConvertChainForm(old);
    EXPECT_EQ(form.FormName.view(), "Answer chain");
    EXPECT_EQ(form.FormTag.view(), "TAG");
    EXPECT_EQ(form.StepCount, 3);
    EXPECT_EQ(form.FormFlag, 1);
    const char* amounts[] = {"10", "5", "30"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(form.StepAmount[i].view(), amounts[i]);
      EXPECT_EQ(form.StepDirection[i], std::string(1, c.directions[i])) << c.forward << i;
      EXPECT_EQ(form.StepUnit[i].view(), "D");
      EXPECT_EQ(form.StepAction[i], "Step " + std::to_string(i + 1));
    }
  }
}

TEST(ChainConversionTest, StepsAfterTheCountStayEmptyAndOutOfRangeCountsAreClamped) {
  struct Case {
    int16_t stored;
    int steps;
    int repairs;
  } cases[] = {{2, 2, 0}, {0, 0, 0}, {9, 9, 0}, {12, 9, 1}, {-3, 0, 1}};
  for (const Case& c : cases) {
    OldChainForm old;
    EXPECT_EQ(old.Decode(OldForm(true, c.stored, {}).data()), c.repairs) << c.stored;
    ChainForm form = ConvertChainForm(old);
    EXPECT_EQ(form.StepCount, c.steps);
    for (int i = 0; i < 9; ++i) {
      bool used = i < c.steps;
      EXPECT_EQ(form.StepAction[i].empty(), !used) << c.stored << " step " << i;
      EXPECT_EQ(form.StepAmount[i].empty(), !used);
      EXPECT_EQ(form.StepUnit[i].empty(), !used);
      EXPECT_EQ(form.StepDirection[i].empty(), !used);
    }
  }
}

TEST(ChainFormTest, StoredFieldsSitAtTheirOffsetsAndUnusedBytesAreZero) {
  ChainForm form;
  form.FormName = "N";
  form.FormTag = "T";
  // Two different bytes, so the checks at 44 and 45 prove the low byte is stored first.
  form.StepCount = 0x0102;
  form.FormFlag = 1;
  form.StepAction[8] = "last action";
  form.StepUnit[1] = "W";
  form.StepAmount[2] = "123";
  form.StepDirection[8] = "B";
  // Filled with a nonzero value so that a byte Encode fails to write cannot pass for a zero.
  Bytes out(ChainForm::kSize, 0xEE);
  form.Encode(out.data());
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 'N');
  EXPECT_EQ(out[31], 1);
  EXPECT_EQ(out[32], 'T');
  EXPECT_EQ(out[44], 0x02);
  EXPECT_EQ(out[45], 0x01);
  EXPECT_EQ(out[46], 1);
  // Actions are 51 bytes apart here, against 31 in the old form, so the units start at 47 + 9 x 51
  // = 506.
  EXPECT_EQ(out[47 + 8 * 51], 11);
  EXPECT_EQ(out[47 + 8 * 51 + 1], 'l');
  EXPECT_EQ(out[506 + 2 + 1], 'W');
  EXPECT_EQ(out[524 + 8], 3);
  EXPECT_EQ(out[524 + 8 + 3], '3');
  EXPECT_EQ(out[560 + 16], 1);
  EXPECT_EQ(out[560 + 16 + 1], 'B');
  EXPECT_EQ(out[560], 0);
  EXPECT_EQ(out[2], 0);  // beyond the name's length

  ChainForm back;
  EXPECT_EQ(back.Decode(out.data()), 1);  // 0x0102 steps is out of range
  EXPECT_EQ(back.StepCount, 9);
  EXPECT_EQ(back.StepAction[8].view(), "last action");
  EXPECT_EQ(back.StepDirection[8].view(), "B");
}

TEST(ChainReleaseTest, SizesDivisibleBy578AreCurrentBy380OldElseAProblem) {
  struct Case {
    int64_t size;
    ChainRelease release;
  } cases[] = {{1156, ChainRelease::Release22},      {0, ChainRelease::Release22},
               {578 * 380, ChainRelease::Release22}, {760, ChainRelease::OldLayout},
               {380, ChainRelease::OldLayout},       {1000, ChainRelease::Problem}};
  for (const Case& c : cases) EXPECT_EQ(ChainReleaseForSize(c.size), c.release) << c.size;
}
}  // namespace
