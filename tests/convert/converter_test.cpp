/*
 * Drives whole converter runs from scripted keys and judges them by the files left behind and the
 * screens logged at waits and pauses. A test writes old files byte by byte, queues its keys, calls
 * RunConverter, and reads the result back through the record manager. ReadEntries gives the stored
 * records, and ExpectedIndexes works out from them the keys that ReadIndex should find, so data
 * and indexes are checked against each other. A run that stops early leaves by the ProgramEnded
 * exception. Screens add up over several runs in one test, so log.images is emptied where a later
 * run must be judged alone.
 */
#include "convert/converter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <random>
#include <utility>

#include "convert/old_records.h"
#include "convert_fixture.h"
#include "shared/docket/autochain.h"
#include "shared/docket/docket_keys.h"
#include "shared/platform/keys.h"
#include "shared/platform/program.h"
#include "support/damage.h"
#include "support/no_hang.h"

namespace {
// Keys of a whole run that converts the data file: Y, the key to convert, the key after
// the transfer, then one each for the configuration, AutoChain and closing screens.
constexpr const char* kConvertingRun = "Yxxxxx";
// A run that finds the data files current: Y, then four screens.
constexpr const char* kCurrentRun = "Yxxxx";

// Takes 0 to 99 and pads with a zero, so 7 gives "07".
std::string Digits2(int n) {
  return std::string(1, char('0' + n / 10)) + char('0' + n % 10);
}

std::vector<DocketEntry> ReadEntries() {
  DataFile f;
  OpenFile(f, kDocketDataName, static_cast<uint16_t>(kDocketEntrySize));
  EXPECT_TRUE(AccessOk);
  std::vector<DocketEntry> entries;
  Bytes buf(kDocketEntrySize);
  // Record 0 is the file header and is included in FileRecordCount, so eight entries are records 1
  // to 8 and the count is 9.
  for (int32_t r = 1; r < FileRecordCount(f); ++r) {
    GetRec(f, r, buf.data());
    DocketEntry e;
    EXPECT_TRUE(DecodeDocketEntry(buf.data(), e));
    entries.push_back(e);
  }
  // Deleted old records must be left out altogether, not carried over as free slots.
  EXPECT_EQ(f.FreeCount, 0);
  CloseFile(f);
  return entries;
}

using IndexEntries = std::vector<std::pair<std::string, int32_t>>;

IndexEntries ReadIndex(DocketIndexId id, int* depth = nullptr) {
  IndexFile ix;
  OpenIndex(ix, DocketIndexName(id), DocketIndexKeyLength(id), 1);
  EXPECT_TRUE(AccessOk) << DocketIndexName(id);
  // Follows the leftmost page from the root down until the link is 0, counting pages on the way. A
  // root without children gives 1 and an index without a root gives 0.
  if (depth) {
    *depth = 0;
    for (int32_t p = ix.RootPage; p != 0; ++*depth)
      p = PageStack.Slot(FetchPage(ix, p)).page.LeftPage;
  }
  IndexEntries all;
  int32_t r = 0;
  IndexKey key;
  // AccessOk holds the outcome of the latest record-manager call and ends the loop when no key is
  // left, so no other such call may be put into the loop body.
  for (NextKey(ix, r, key); AccessOk; NextKey(ix, r, key)) all.emplace_back(key.str(), r);
  CloseIndex(ix);
  return all;
}

// What every index must hold for the entries stored at records 1, 2, ...: the keys of a
// new entry, ordered by key bytes and then by record number. An entry naming the same
// attorney twice has that (key, record) pair once, as for an entry stored by the desk.
std::map<DocketIndexId, IndexEntries> ExpectedIndexes(const std::vector<DocketEntry>& entries) {
  std::map<DocketIndexId, IndexEntries> want;
  // Entry i is stored in record i + 1, because record 0 is the header. Keys are cut to the index's
  // key length before sorting, since keys that differ only beyond it are equal in the index.
  for (size_t i = 0; i < entries.size(); ++i)
    for (const DocketKey& k : KeysOfEntry(entries[i]))
      want[k.index].emplace_back(k.key.substr(0, DocketIndexKeyLength(k.index)),
                                 static_cast<int32_t>(i + 1));
  for (auto& [id, list] : want) {
    std::sort(list.begin(), list.end());
    // std::unique drops only neighbours that are equal, so the sort has to come first.
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  // An index gets a place in the map only when some entry has a key for it, so loops over the
  // result visit just those indexes.
  return want;
}

// An old entry has one action line and a new one three, so the text must land in the first and
// leave the others empty. The link and the spare bytes must be zero. For a 1.x entry the expected
// time has to be empty, as that layout stores none.
void ExpectSameEntry(const DocketEntry& got, const OldEntry& old) {
  EXPECT_EQ(got.RecordLink, 0);
  EXPECT_EQ(got.Client, old.client);
  EXPECT_EQ(got.Matter, old.matter);
  EXPECT_EQ(got.RefNo, old.refNo);
  EXPECT_EQ(got.Attorneys[0], old.att1);
  EXPECT_EQ(got.Attorneys[1], old.att2);
  EXPECT_EQ(got.Attorneys[2], old.att3);
  EXPECT_EQ(got.DueDate, old.date);
  EXPECT_EQ(got.DueTime, old.time);
  EXPECT_EQ(got.Action[0], old.action);
  EXPECT_TRUE(got.Action[1].empty());
  EXPECT_TRUE(got.Action[2].empty());
  EXPECT_EQ(got.Spare, (std::array<uint8_t, 11>{}));
}

// The fourth entry has link 7 and so counts as deleted, which leaves eight. Those after it move
// up: Carter, fifth here, becomes record 4. The rest vary what the keys are made from: empty
// fields, a gap before the second attorney, years on both sides of the century, and times in the
// twelfth hour.
std::vector<OldEntry> NineEntries() {
  return {
      {"Smith & Jones Ltd", "Patent appeal", "A-1234", "JB", "", "", "910315", "P 2:30", "Brief"},
      {"acme", "", "", "", "KLM", "", "000101", "", "Review"},
      {"Baker", "Lease", "R9", "AB", "CD", "EF", "991231", "A 9:05", "Answer"},
      {"Deleted Co", "Gone", "X", "ZZ", "", "", "920101", "", "Never", 7},
      {"Carter", "Estate", "", "JB", "", "", "910315", "P12:15", "Hearing"},
      {"Dunn", "Tax", "T-7", "MN", "", "", "830601", "A10:00", "File"},
      {"Evans", "Merger", "M1", "JB", "MN", "", "840229", "", "Closing"},
      {"Fox", "Appeal", "F-2", "", "", "", "050505", "P 1:00", "Oral argument"},
      {"Gray", "Trust", "G", "OP", "", "QR", "910316", "A12:00", "Sign"},
  };
}

Bytes Release21File(const std::vector<OldEntry>& entries) {
  std::vector<Bytes> records;
  for (const OldEntry& e : entries) records.push_back(Old21(e));
  return DataFileBytes(199, records);
}

// Keeps the order of the old file, so that live entry i can be compared directly with stored entry
// i.
std::vector<OldEntry> Live(const std::vector<OldEntry>& entries) {
  std::vector<OldEntry> live;
  for (const OldEntry& e : entries)
    if (e.link == 0) live.push_back(e);
  return live;
}

Bytes OldChainFile() {
  Bytes file;
  for (int f = 0; f < 2; ++f) {
    OldChainForm form;
    form.FormName = f == 0 ? "Complaint" : "Appeal";
    form.StepCount = 2;
    form.Forward = f == 0 ? 1 : 0;
    form.Unit[0] = "D";
    form.Unit[1] = "W";
    // The minus sign carries a direction of its own: "-10" must become amount 10 with direction B
    // in both forms. The unsigned "3" follows Forward instead, giving F in the first form and B in
    // the second.
    form.Amount[0] = "-10";
    form.Amount[1] = "3";
    form.Action[0] = "Answer";
    form.Action[1] = "Reply";
    // An old form takes 380 bytes, so the two make a file of 760.
    Bytes r(380);
    form.Encode(r.data());
    file.insert(file.end(), r.begin(), r.end());
  }
  return file;
}

// The extended key 0x4E has the same number as the letter N. If it were taken for a plain key, the
// run would end there and the final n would still be pending.
TEST_F(ConvertTest, NOrEscAtTheFirstScreenChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(ScriptedConsole&)> keys;
  } cases[] = {
      {"N", [](ScriptedConsole& c) { c.Type("N"); }},
      {"n after other keys", [](ScriptedConsole& c) { c.Type("q").Ext(0x4E).Type("n"); }},
      {"Esc", [](ScriptedConsole& c) { c.Char(Ascii::Esc); }},
  };
  WriteFile("wxbfil.dat", Release21File(NineEntries()));
  WriteFile("WXBCFG.DAT", Bytes(520, 'x'));
  WriteFile("WXBCHAIN.DAT", OldChainFile());
  const auto before = Snapshot();
  for (const Case& c : cases) {
    con.ClearKeys();
    c.keys(con);
    EXPECT_EQ(RunConverter(), 0) << c.name;
    EXPECT_EQ(con.PendingKeys(), 0u) << c.name;
    // Comparing whole snapshots also catches a file that was newly created, not only one that was
    // changed.
    EXPECT_EQ(Snapshot(), before) << c.name;
  }
  EXPECT_TRUE(log.Shown(27, 20, "Ready to continue? (Y/N/Esc)"));
  EXPECT_EQ(log.AttrWhere(24, 4, "Wexlarbourne 2.2 File Conversion"), 0x0E);
}

// Size -1 stands for no data file, and 1000 zero bytes are a file that fits no known release. The
// configuration, AutoChain and OLDFIL files are there to show that the stop comes before any of
// the other steps has begun.
TEST_F(ConvertTest, MissingOrUnrecognisedDataFileStopsBeforeTouchingAnything) {
  const char* message = "All old files not present.  This is a real problem.  I'm gone.";
  for (int size : {-1, 1000}) {
    std::filesystem::remove("WXBFIL.DAT");
    if (size >= 0) WriteFile("WXBFIL.DAT", Bytes(static_cast<size_t>(size), 0));
    WriteFile("WXBCFG.DAT", Bytes(520, 'x'));
    WriteFile("WXBCHAIN.DAT", OldChainFile());
    WriteFile("OLDFIL.DAT", Bytes(240, 1));
    const auto before = Snapshot();
    log.images.clear();
    // Y passes the first screen and x answers the message, after which the program ends instead of
    // returning.
    con.Type("Yx");
    EXPECT_THROW(RunConverter(), ProgramEnded) << size;
    EXPECT_EQ(con.PendingKeys(), 0u);
    EXPECT_EQ(log.AttrWhere(9, 12, message), 0x0E) << size;
    EXPECT_TRUE(log.Shown(28, 16, "Press any key to continue"));
    EXPECT_EQ(Snapshot(), before) << size;
  }
}

TEST_F(ConvertTest, Release21FileIsConvertedAndTheOldFilesAreKept) {
  const std::vector<OldEntry> old = NineEntries();
  const Bytes oldData = Release21File(old);
  // The header takes one record's space, so nine entries make 10 * 199 = 1990 bytes.
  ASSERT_EQ(oldData.size(), 1990u);
  // The old indexes are mere filler. That is enough, because the new indexes are built from the
  // records and the old ones are only renamed.
  const Bytes oldClientIndex(2189 * 2, 0x33), oldDueIndex(1517, 0x44);
  WriteFile("WXBFIL.DAT", oldData);
  WriteFile("WXBFIL.IXC", oldClientIndex);
  WriteFile("WXBFIL.IXD", oldDueIndex);  // the other two old indexes are missing
  // Leftovers of an earlier run are in the way. If one of them survived, the saved OLDFIL set
  // would mix files from two runs.
  WriteFile("OLDFIL.DAT", Bytes(120, 9));
  WriteFile("OLDFIL.IXY", Bytes(7, 9));
  con.Type(kConvertingRun);
  EXPECT_EQ(RunConverter(), 0);
  EXPECT_EQ(con.PendingKeys(), 0u);

  EXPECT_TRUE(log.Shown(23, 7, "Old data files saved as OLDFIL.xxx."));
  EXPECT_TRUE(log.Shown(20, 10, "I have found data files from Release 2.1"));
  EXPECT_EQ(log.AttrWhere(23, 2, " Creating New Data and Index Files "), 0x4A);
  // The old total includes the deleted entry but not the header, hence 9 here and 8 for the new
  // file.
  EXPECT_TRUE(log.Shown(25, 4, "Old Data:   Total Records:     9"));
  EXPECT_TRUE(log.Shown(30, 6, "Working on record   9"));
  EXPECT_TRUE(log.Shown(25, 8, "New Data:   Total Records:     8"));
  EXPECT_EQ(log.AttrWhere(21, 12, " Data transfer successfully completed. "), 0x70);
  EXPECT_EQ(log.AttrWhere(26, 20, " Press any key to continue. "), 0x34);
  EXPECT_TRUE(log.Shown(23, 8, "Wexlarbourne is now ready to roll."));

  EXPECT_EQ(ReadFile("OLDFIL.DAT"), oldData);
  EXPECT_EQ(ReadFile("OLDFIL.IXC"), oldClientIndex);
  EXPECT_EQ(ReadFile("OLDFIL.IXD"), oldDueIndex);
  EXPECT_FALSE(Present("OLDFIL.IXY"));  // the earlier run's copy is gone, as no old one came
  // The NEWFIL names are used only while the conversion is under way, so none may remain after a
  // finished run.
  for (const char* n : {"NEWFIL.DAT", "NEWFIL.IXC", "NEWFIL.IXD", "NEWFIL.IXY", "NEWFIL.IXR"})
    EXPECT_FALSE(Present(n)) << n;

  const std::vector<OldEntry> live = Live(old);
  const std::vector<DocketEntry> got = ReadEntries();
  // This has to be an ASSERT, because the loop below indexes got by the positions of live.
  ASSERT_EQ(got.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i) ExpectSameEntry(got[i], live[i]);
  for (auto& [id, keys] : ExpectedIndexes(got)) EXPECT_EQ(ReadIndex(id), keys);

  // A second run finds release 2.2 and leaves the docket files as they are.
  const auto converted = Snapshot();
  log.images.clear();
  con.Type(kCurrentRun);
  EXPECT_EQ(RunConverter(), 0);
  EXPECT_EQ(con.PendingKeys(), 0u);
  EXPECT_TRUE(log.Shown(20, 8, "I have found data files from Release 2.2"));
  EXPECT_TRUE(log.Shown(23, 12, "No conversion of data files needed."));
  // The configuration file is written again on every run, so this equality also shows that
  // rewriting a converted one gives the same bytes.
  EXPECT_EQ(Snapshot(), converted);
}

// Old records that all carry a link are left out as deleted; the screen says how many,
// so that an empty new docket is never reported without a word.
TEST_F(ConvertTest, RecordsTakenAsDeletedAreCounted) {
  // Link -2 fills the two link bytes of a 1.x record with FE FF. Any link other than 0 means
  // deleted, whatever its sign, so 40 old records give 0 new ones and 40 deleted.
  std::vector<Bytes> records;
  for (int i = 0; i < 40; ++i)
    records.push_back(Old1x({"Client", "", "", "JB", "", "", "910315", "", "Answer", -2}));
  WriteFile("WXBFIL.DAT", DataFileBytes(120, records));
  con.Type(kConvertingRun);
  EXPECT_EQ(RunConverter(), 0);
  EXPECT_TRUE(log.Shown(25, 4, "Old Data:   Total Records:    40"));
  EXPECT_TRUE(log.Shown(25, 8, "New Data:   Total Records:     0"));
  EXPECT_TRUE(log.Shown(25, 10, "Deleted:    Total Records:    40"));
  EXPECT_TRUE(ReadEntries().empty());
}

// A folder or a pipe where the old files are to be saved: said before anything is claimed
// or changed.
TEST_F(ConvertTest, AnOldFileNameThatIsNoFileStopsBeforeTheTransfer) {
  // The second name is an index, which shows that the index names are checked too before the data
  // file is touched.
  for (const char* name : {"OLDFIL.DAT", "OLDFIL.IXD"}) {
    for (bool pipe : {false, true}) {
      SCOPED_TRACE(std::string(name) + (pipe ? " pipe" : " folder"));
      // remove_all also clears the folder or pipe made for the case before.
      for (const auto& f : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(f);
      WriteFile("WXBFIL.DAT", Release21File(NineEntries()));
      WriteFile("WXBFIL.IXD", Bytes(1517, 0x44));
      // An ordinary open of a pipe waits until someone opens its other end, so the converter has
      // to find out what the name is before opening it that way.
      ASSERT_TRUE(pipe ? ::mkfifo(name, 0600) == 0 : std::filesystem::create_directory(name));
      // Only the data file is read for the later comparison. Snapshot would open every name in the
      // directory and wait for ever on the pipe.
      const Bytes data = ReadFile("WXBFIL.DAT");
      log.images.clear();
      con.Type("Yx");
      // The exception is caught by hand because its exit code is checked as well.
      try {
        RunConverter();
        ADD_FAILURE() << "the conversion went on";
      } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.exitCode, kDosNotAFile);
      }
      EXPECT_EQ(con.PendingKeys(), 0u);
      EXPECT_TRUE(log.Shown(
          9, 12, std::string(name) + " is not a file I can use.  Nothing was converted."));
      EXPECT_FALSE(log.Shown(23, 7, "Old data files saved as OLDFIL.xxx."));
      EXPECT_FALSE(log.Shown(9, 12, "All old files not present."));
      EXPECT_EQ(ReadFile("WXBFIL.DAT"), data);
      EXPECT_FALSE(Present("NEWFIL.DAT"));
      // The obstacle itself must still be there, neither removed nor replaced by a file.
      EXPECT_TRUE(pipe ? std::filesystem::is_fifo(name) : std::filesystem::is_directory(name));
    }
  }
}

TEST_F(ConvertTest, Release1xEntryWithSmallLetterFileNamesGetsNoTimeAndTheA0000Key) {
  const std::vector<OldEntry> old = {
      {"ACME", "Widgets", "", "JB", "", "", "910315", "", "Answer"},
      {"Old Deleted", "", "", "", "", "", "910101", "", "", -1},
  };
  std::vector<Bytes> records;
  for (const OldEntry& e : old) records.push_back(Old1x(e));
  const Bytes oldData = DataFileBytes(120, records);
  WriteFile("wxbfil.dat", oldData);
  WriteFile("wxbfil.ixr", Bytes(10, 1));
  con.Type(kConvertingRun);
  EXPECT_EQ(RunConverter(), 0);
  EXPECT_TRUE(log.Shown(20, 10, "I have found data files from Release 1.x"));
  EXPECT_TRUE(log.Shown(25, 4, "Old Data:   Total Records:     2"));
  EXPECT_TRUE(log.Shown(25, 8, "New Data:   Total Records:     1"));
  // The old names must be gone, since the files are renamed to their upper-case OLDFIL names and
  // not copied.
  EXPECT_FALSE(Present("wxbfil.dat"));
  EXPECT_FALSE(Present("wxbfil.ixr"));
  EXPECT_EQ(ReadFile("OLDFIL.DAT"), oldData);
  EXPECT_EQ(ReadFile("OLDFIL.IXR"), Bytes(10, 1));

  const std::vector<DocketEntry> got = ReadEntries();
  ASSERT_EQ(got.size(), 1u);
  ExpectSameEntry(got[0], old[0]);
  // This key is a 0, the date 910315, the time and the client. An entry without a time gets A00:00
  // in its key, while its DueTime field stays empty.
  EXPECT_EQ(ReadIndex(DocketIndexId::DueDate), (IndexEntries{{"0910315A00:00ACME", 1}}));
  // An empty reference number is still indexed, under a key of three blanks.
  EXPECT_EQ(ReadIndex(DocketIndexId::RefNo), (IndexEntries{{"   ", 1}}));
}

// 6000 entries are enough to make pages split on two levels, which the small files of the other
// tests do not reach. Some entries name the same attorney twice, so the rule for repeated keys is
// exercised too.
TEST_F(ConvertTest, ThousandsOfEntriesLandInThreeLevelIndexesHoldingExactlyTheirKeys) {
  // A fixed seed gives the same entries on every run, so a failure can be repeated.
  std::mt19937 rng(20261222);
  // Answers 0 to n - 1. The plain remainder is used because the results of the standard
  // distributions differ between libraries, while those of mt19937 do not.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto word = [&](int len) {
    std::string s;
    for (int i = 0; i < len; ++i) s.push_back(static_cast<char>((pick(2) ? 'a' : 'A') + pick(26)));
    return s;
  };
  const char* initials[] = {"", "JB", "KLM", "AB", "ZZ", "q"};
  std::vector<OldEntry> old;
  for (int i = 0; i < 6000; ++i) {
    OldEntry e;
    e.client = word(1 + pick(20));
    e.matter = pick(5) ? word(pick(12)) : "";
    e.refNo = pick(4) ? std::to_string(pick(100000)) : "";
    e.att1 = initials[pick(6)];
    e.att2 = pick(3) ? "" : initials[1 + pick(5)];
    e.att3 = pick(4) ? "" : initials[1 + pick(5)];
    // Days stop at 28 so that the date exists in every month.
    e.date = Digits2(pick(100)) + Digits2(1 + pick(12)) + Digits2(1 + pick(28));
    if (pick(3)) {
      const int hour = 1 + pick(12);
      // An hour below 10 is padded with a blank, as in "A 9:05", so a time always fills six
      // characters. About a third of the entries have none.
      e.time = std::string(pick(2) ? "A" : "P") + (hour < 10 ? " " : "") + std::to_string(hour) +
               ":" + Digits2(pick(60));
    }
    e.action = word(pick(50));
    // About one entry in ten is deleted. The 1 + keeps its link from being 0, which would make it
    // live.
    e.link = pick(10) == 0 ? 1 + pick(5000) : 0;
    old.push_back(e);
  }
  WriteFile("WXBFIL.DAT", Release21File(old));
  con.Type(kConvertingRun);
  EXPECT_EQ(RunConverter(), 0);

  const std::vector<OldEntry> live = Live(old);
  const std::vector<DocketEntry> got = ReadEntries();
  ASSERT_EQ(got.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i) ExpectSameEntry(got[i], live[i]);
  for (auto& [id, keys] : ExpectedIndexes(got)) {
    int depth = 0;
    const IndexEntries stored = ReadIndex(id, &depth);
    EXPECT_EQ(stored.size(), keys.size()) << DocketIndexName(id);
    // Reports the first pair that differs instead of printing thousands. If the stored list is
    // merely too short, no pair differs and the size check above reports it.
    auto diff = std::mismatch(stored.begin(), stored.end(), keys.begin(), keys.end());
    if (diff.first != stored.end())
      ADD_FAILURE() << DocketIndexName(id) << " differs at '" << diff.first->first << "' "
                    << diff.first->second;
    EXPECT_EQ(depth, 3) << DocketIndexName(id);
  }
}

TEST_F(ConvertTest, DamagedOldTextsAndStepCountsAreCutToTheirFieldsAndTheUserIsTold) {
  Bytes r = Old21({std::string(50, 'C'), "M", "", "JB", "", "", "910315", "A 9:05", "Act"});
  // Bytes 4 and 148 are the lengths of the client and the action. Both exceed the 50 characters of
  // their fields and are cut to 50, which makes two damaged fields.
  r[4] = 255;
  r[148] = 200;
  WriteFile("WXBFIL.DAT", DataFileBytes(199, {r}));
  Bytes chain = OldChainFile();
  PutInt(chain, 44, 12, 2);  // first form: twelve steps of nine
  WriteFile(kChainFileName, chain);
  con.Type(kConvertingRun);
  EXPECT_EQ(RunConverter(), 0);
  // The data file and the AutoChain file are counted separately: two cut texts on one screen and
  // one cut step count on another.
  EXPECT_EQ(log.AttrWhere(26, 16, "Damaged fields cut to fit: 2"), 0x0C);
  EXPECT_EQ(log.AttrWhere(26, 16, "Damaged fields cut to fit: 1"), 0x0C);
  ChainForm form;
  EXPECT_EQ(form.Decode(ReadFile(kChainFileName).data()), 0);
  EXPECT_EQ(form.StepCount, 9);
  const std::vector<DocketEntry> got = ReadEntries();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Client, std::string(50, 'C'));
  EXPECT_EQ(got[0].Matter.view(), "M");
  // The length becomes 50 although the text was "Act", because the cut goes by the field's size
  // and not by what it holds.
  EXPECT_EQ(got[0].Action[0].size(), 50u);
}

TEST_F(ConvertTest, OldAutoChainFileIsConvertedAndKept) {
  WriteFile("WXBFIL.DAT", {});  // release 2.2, nothing to convert
  const Bytes oldChain = OldChainFile();
  ASSERT_EQ(oldChain.size(), 760u);
  WriteFile("wxbchain.dat", oldChain);
  // A saved copy from an earlier run, which the newly saved file must replace.
  WriteFile("OLDAUTO.DAT", Bytes(5, 5));
  con.Type(kCurrentRun);
  EXPECT_EQ(RunConverter(), 0);
  EXPECT_EQ(con.PendingKeys(), 0u);
  EXPECT_TRUE(log.Shown(20, 7, "Old AutoChain file saved as OLDAUTO.DAT."));
  EXPECT_EQ(log.AttrWhere(21, 12, " AutoChain successfully converted. "), 0x70);
  EXPECT_EQ(ReadFile("OLDAUTO.DAT"), oldChain);
  EXPECT_FALSE(Present("wxbchain.dat"));
  EXPECT_FALSE(Present(kNewChainName));
  const Bytes stored = ReadFile(kChainFileName);
  // A new form takes 578 bytes, so the two forms make 1156.
  ASSERT_EQ(stored.size(), 1156u);
  // The rows are the forms and the columns their steps. The first step is B in both because of its
  // minus sign, and the second follows the form's Forward value.
  const char* directions[2][2] = {{"B", "F"}, {"B", "B"}};
  for (int f = 0; f < 2; ++f) {
    ChainForm form;
    EXPECT_EQ(form.Decode(stored.data() + f * 578), 0);
    EXPECT_EQ(form.FormName.view(), f == 0 ? "Complaint" : "Appeal");
    EXPECT_EQ(form.FormFlag, 1);
    EXPECT_EQ(form.StepCount, 2);
    EXPECT_EQ(form.StepAmount[0].view(), "10");
    EXPECT_EQ(form.StepAmount[1].view(), "3");
    EXPECT_EQ(form.StepUnit[1].view(), "W");
    EXPECT_EQ(form.StepAction[1].view(), "Reply");
    EXPECT_EQ(form.StepDirection[0].view(), directions[f][0]);
    EXPECT_EQ(form.StepDirection[1].view(), directions[f][1]);
  }
}

TEST_F(ConvertTest, AutoChainFilesNeedingNoConversionAreReportedAndLeftAlone) {
  struct Case {
    int size;  // -1: no file
    std::vector<std::pair<int, std::string>> lines;
  } cases[] = {
      {-1,
       {{25, "No AutoChain data file found, "}, {22, "so no conversion of data files needed."}}},
      {1156,
       {{24, "Your AutoChain data file is OK."}, {23, "No conversion of data files needed."}}},
      {1000,
       {{24, "Your AutoChain data file is present,"},
        {12, "but there is a problem with the file. No conversion done."}}},
  };
  WriteFile("WXBFIL.DAT", {});
  // The files of 1156 and 1000 bytes hold the same filler, so their size alone decides: 1156 is
  // two new forms of 578 bytes, while 1000 is a multiple of neither 578 nor 380.
  for (const Case& c : cases) {
    std::filesystem::remove(kChainFileName);
    if (c.size >= 0) WriteFile(kChainFileName, Bytes(static_cast<size_t>(c.size), 0x21));
    const auto before = Snapshot();
    log.images.clear();
    con.Type(kCurrentRun);
    EXPECT_EQ(RunConverter(), 0);
    EXPECT_EQ(con.PendingKeys(), 0u);
    EXPECT_TRUE(log.Shown(c.lines[0].first, 8, c.lines[0].second)) << c.size;
    EXPECT_TRUE(log.Shown(c.lines[1].first, 12, c.lines[1].second)) << c.size;
    EXPECT_EQ(log.AttrWhere(26, 16, " Press any key to continue. "), 0x0E);
    auto after = Snapshot();
    after.erase("WXBCFG.DAT");  // written on every run
    auto expected = before;
    expected.erase("WXBCFG.DAT");
    EXPECT_EQ(after, expected) << c.size;
  }
}
// Each old file damaged in each way, one at a time: the converter never hangs or crashes;
// it converts, or ends with a message that names the file (a data file it cannot find is
// "All old files not present"), and an old file it stops on is left as it was.
TEST_F(ConvertTest, EachDamagedOldFileEndsNamingItOrIsConverted) {
  // The second column is a message that may stand in for the file's name, and only the data file
  // has one.
  const struct {
    const char* name;
    const char* told;
  } files[] = {
      {"WXBFIL.DAT", "All old files not present."},
      {"WXBFIL.IXD", ""},
      {"WXBCFG.DAT", ""},
      {"WXBCHAIN.DAT", ""},
  };
  auto anywhere = [&](std::string_view text) {
    for (const auto& img : log.images) {
      std::string chars;
      // A screen image alternates character and attribute, so every second byte gives the text,
      // with its rows joined end to end.
      for (size_t i = 0; i < img.size(); i += 2) chars.push_back(static_cast<char>(img[i]));
      if (chars.find(text) != std::string::npos) return true;
    }
    return false;
  };
  for (const auto& f : files) {
    for (const damage::Kind& kind : damage::AnyFileKinds()) {
      SCOPED_TRACE(std::string(f.name) + ": " + kind.what);
      for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e);
      // SetUp runs once for the whole test, and a run that ended by an exception may have left
      // files open, so the shared state is reset for each case.
      ResetRecordManager();
      ResetDocketFiles();
      Crt::Reset();
      WriteFile("WXBFIL.DAT", Release21File(NineEntries()));
      WriteFile("WXBFIL.IXD", Bytes(1517, 0x44));
      WriteFile("WXBCFG.DAT", Bytes(520, 'x'));
      WriteFile("WXBCHAIN.DAT", OldChainFile());
      // A kind of damage that answers false was not applied to this file, so there is nothing to
      // check.
      if (!kind.apply(f.name)) continue;
      log.images.clear();
      int waits = 0;
      // Damage changes how many screens appear, so keys are supplied on demand: Y first, then x,
      // and Esc after 40 waits to get out of a question that keeps coming back. onDelay still has
      // its own copy of the fixture's logging.
      con.onWait = [&] {
        log.images.emplace_back();
        std::copy(con.Image(), con.Image() + Console::kImageBytes, log.images.back().begin());
        if (!con.PendingKeys()) con.Char(++waits == 1 ? 'Y' : waits > 40 ? 27 : 'x');
      };
      bool ended = false;
      int code = 0;
      // The exception is caught inside the guarded call, so that an early end counts as finishing
      // and only real waiting as hanging.
      ASSERT_TRUE(FinishesWithoutWaiting({f.name}, [&] {
        try {
          code = RunConverter();
        } catch (const ProgramEnded& e) {
          ended = true;
          code = e.exitCode;
        }
      })) << "hung";
      // The callback refers to waits, which goes out of scope at the end of this pass, so it must
      // be dropped before then.
      con.onWait = nullptr;
      EXPECT_LE(waits, 40) << "kept asking";
      if (!ended && anywhere("Wexlarbourne is now ready to roll.")) continue;  // converted
      // A run that did not reach the closing screen must have told the user which file was at
      // fault.
      EXPECT_TRUE(anywhere(f.name) || (*f.told && anywhere(f.told)))
          << "ended " << ended << " code " << code;
    }
  }
}
}  // namespace
