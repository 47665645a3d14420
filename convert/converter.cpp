#include "convert/converter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "convert/config_convert.h"
#include "shared/docket/autochain.h"
#include "shared/docket/config.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/files.h"
#include "shared/platform/keys.h"
#include "shared/platform/program.h"
#include "shared/records/record_manager.h"
#include "shared/screen/fatal_box.h"

namespace {
constexpr std::string_view kTitle = "Wexlarbourne 2.2 File Conversion";
constexpr std::string_view kPressKeyBox = " Press any key to continue. ";
constexpr std::string_view kMissingFiles =
    "All old files not present.  This is a real problem.  I'm gone.";
constexpr std::string_view kBailOut = "File Error.  I'm bailing out now.";

// ---- screen ----

void Say(int x, int y, int color, std::string_view text) {
  Crt::TextColor(color);
  Crt::WriteAt(x, y, text);
}
void Say(int x, int y, int color, int background, std::string_view text) {
  Crt::TextBackground(background);
  Say(x, y, color, text);
}

// One keystroke; an extended key (0, then its scan code) counts as one.
uint8_t WaitForKey() {
  uint8_t ch = Con().ReadKey();
  if (ch == 0) Con().ReadKey();
  return ch;
}

std::string RightAligned(long long n, size_t width) {
  std::string s = std::to_string(n);
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

[[noreturn]] void StopWithMissingFiles() {
  Say(9, 12, Color::kYellow, kMissingFiles);
  Say(28, 16, Color::kLightGrey, "Press any key to continue");
  WaitForKey();
  EndProgram(ExitCode::kFilesMissing);
}

// A failed transfer: the message where the cursor stands, a key, the end.
[[noreturn]] void BailOut(int exitCode) {
  Crt::Write(kBailOut);
  Crt::WriteAt(26, 20, kPressKeyBox);
  WaitForKey();
  EndProgram(exitCode);
}

// Told on the screen of a conversion when old records held texts longer than their
// fields or step counts out of range; they were cut to fit.
void ReportRepairs(int x, int y, long long repaired) {
  if (repaired > 0)
    Say(x, y, Color::kLightRed, Color::kBlack,
        "Damaged fields cut to fit: " + std::to_string(repaired));
}

// ---- files ----

std::string WithPrefix(std::string_view prefix, std::string_view wxbName) {
  return std::string(prefix) + std::string(wxbName.substr(3));
}
std::string NewName(std::string_view wxbName) {
  return WithPrefix("NEW", wxbName);
}
std::string OldName(std::string_view wxbName) {
  return WithPrefix("OLD", wxbName);
}

void EraseIfPresent(const std::string& name) {
  if (TheFiles().Exists(name)) TheFiles().Erase(name);
}

// Renames over a file that may already carry the new name.
int PutInPlace(const std::string& from, const std::string& to) {
  int rc = TheFiles().Rename(from, to);
  if (rc != 0 && TheFiles().Exists(to) && TheFiles().Erase(to) == 0)
    rc = TheFiles().Rename(from, to);
  return rc;
}

// An old file read record by record, trusting nothing in it.
class RecordReader {
 public:
  ~RecordReader() { Close(); }
  int Open(const std::string& name) {
    int rc = TheFiles().Open(name, OpenMode::ReadOnly, handle_);
    if (rc != 0) return rc;
    open_ = true;
    return TheFiles().Size(handle_, size_);
  }
  int64_t Size() const { return size_; }
  // Record r of n bytes into buf; a record that does not come whole is a read error.
  int Read(int64_t r, size_t n, uint8_t* buf) {
    int64_t whole = 0;
    return ReadMany(r, 1, n, buf, whole);
  }
  // Records first..first+count-1 of n bytes each into buf in one read; whole tells how
  // many of them came whole, and the first that did not is a read error.
  int ReadMany(int64_t first, int64_t count, size_t n, uint8_t* buf, int64_t& whole) {
    const size_t want = static_cast<size_t>(count) * n;
    std::memset(buf, 0, want);
    size_t got = 0;
    int rc = TheFiles().Read(handle_, first * static_cast<int64_t>(n), buf, want, got);
    whole = rc == 0 ? static_cast<int64_t>(std::min(got, want) / n) : 0;
    if (rc == 0 && got < want) rc = kDosDiskRead;
    return rc;
  }
  void Close() {
    if (open_) TheFiles().Close(handle_);
    open_ = false;
  }

 private:
  Files::Handle handle_ = -1;
  bool open_ = false;
  int64_t size_ = 0;
};

// ---- docket files ----

DocketEntry EntryFromOld(const OldDocketRecord& old) {
  DocketEntry e;
  e.RecordLink = old.RecordLink;
  e.Client = old.Client;
  e.Matter = old.Matter;
  e.RefNo = old.RefNo;
  for (int i = 0; i < 3; ++i) e.Attorneys[i] = old.Attorneys[i];
  e.DueDate = old.DueDate;
  e.DueTime = old.DueTime;
  e.Action[0] = old.Action1;
  return e;
}

void MakeNewDocketFiles() {
  MakeFile(DocketFile, NewName(kDocketDataName), static_cast<uint16_t>(kDocketEntrySize));
  if (!AccessOk) return;
  for (DocketIndexId id : kDocketIndexes)
    MakeIndex(DocketIndexFile(id), NewName(DocketIndexName(id)), DocketIndexKeyLength(id), 1);
}

void CloseNewDocketFiles(bool durable) {
  if (DocketFile.open) {
    if (durable) FlushFile(DocketFile);
    CloseFile(DocketFile);
  }
  for (DocketIndexId id : kDocketIndexes) {
    IndexFile& ix = DocketIndexFile(id);
    if (!ix.data.open) continue;
    if (durable) FlushIndex(ix);
    CloseIndex(ix);
  }
}

void EraseNewDocketFiles() {
  EraseIfPresent(NewName(kDocketDataName));
  for (DocketIndexId id : kDocketIndexes) EraseIfPresent(NewName(DocketIndexName(id)));
}

// The complete new indexes, then the new data file, go in place of the old ones. Old
// indexes still under their WXB names are moved aside first.
void PlaceNewDocketFiles() {
  for (DocketIndexId id : kDocketIndexes) {
    const std::string wxb = DocketIndexName(id), fresh = NewName(wxb);
    if (!TheFiles().Exists(fresh)) continue;  // already in place
    std::string old = FindFileAnyCase(wxb);
    if (!old.empty() && !TheFiles().Exists(OldName(wxb))) TheFiles().Rename(old, OldName(wxb));
    if (int rc = PutInPlace(fresh, wxb); rc != 0) BailOut(rc);
  }
  if (int rc = PutInPlace(NewName(kDocketDataName), kDocketDataName); rc != 0) BailOut(rc);
}

// The old data file and its indexes become OLDFIL.* (an earlier run's OLDFIL files go);
// called once the new files are complete, which then take the WXB names.
void SaveOldDataFiles(const std::string& oldData) {
  EraseIfPresent(OldName(kDocketDataName));
  for (DocketIndexId id : kDocketIndexes) EraseIfPresent(OldName(DocketIndexName(id)));
  if (int rc = TheFiles().Rename(oldData, OldName(kDocketDataName)); rc != 0) {
    EraseNewDocketFiles();
    Crt::ClrScr();
    Say(9, 12, Color::kYellow,
        oldData + " could not be saved as " + OldName(kDocketDataName) + " (error " +
            std::to_string(rc) + ").");
    Say(9, 13, Color::kYellow, "The old data files are as they were.");
    Say(28, 16, Color::kLightGrey, "Press any key to continue");
    WaitForKey();
    EndProgram(rc);
  }
  for (DocketIndexId id : kDocketIndexes) {
    std::string old = FindFileAnyCase(DocketIndexName(id));
    if (!old.empty()) TheFiles().Rename(old, OldName(DocketIndexName(id)));  // may be missing
  }
}

// Every name the run reads, renames or saves to must be a plain file or nothing: a folder,
// a pipe or a link to nothing under one of them ends the run before anything is done (the
// old files would otherwise be said to be saved, or be half converted, or be waited on).
void StopOnNamesThatAreNoFiles() {
  std::vector<std::string> names{kConfigFileName, kChainFileName};
  for (const std::string& data : {std::string(kDocketDataName), OldName(kDocketDataName)}) {
    names.push_back(data);
    for (DocketIndexId id : kDocketIndexes)
      names.push_back(data == kDocketDataName ? std::string(DocketIndexName(id))
                                              : OldName(DocketIndexName(id)));
  }
  for (const std::string& name : names) {
    if (!TheFiles().NotAFile(name)) continue;
    Crt::ClrScr();
    Say(9, 12, Color::kYellow, NotAFileText(name) + "  Nothing was converted.");
    Say(28, 16, Color::kLightGrey, "Press any key to continue");
    WaitForKey();
    EndProgram(kDosNotAFile);
  }
}

// What was found, and the last chance to stop: after this key there is no way back.
void AnnounceDataConversion(size_t oldRecordSize) {
  Say(24, 4, Color::kYellow, kTitle);
  Say(23, 7, Color::kLightCyan, "Old data files saved as OLDFIL.xxx.");
  Say(20, 10, Color::kLightGreen,
      std::string("I have found data files from Release ") +
          (oldRecordSize == kRelease1xSize ? "1.x" : "2.1"));
  Say(28, 15, Color::kWhite, "Press any key to convert");
  WaitForKey();
}

// ---- AutoChain ----

void EraseNewChainFile() {
  EraseIfPresent(kNewChainName);
}

// ---- configuration ----

// The old record, and whatever the file holds after it, which is kept.
struct OldConfigFile {
  bool present = false;
  std::string name;
  std::vector<uint8_t> record = std::vector<uint8_t>(kConfigRecordBytes, 0);
  size_t got = 0;  // bytes of the record that were in the file
};

// Reads up to 60 whole 13-byte items of WXBCFG.DAT; the release code from their count,
// '0' when there is no file.
char DetectConfigRelease(OldConfigFile& old) {
  old.name = FindFileAnyCase(kConfigFileName);
  if (old.name.empty()) return '0';
  RecordReader in;
  if (in.Open(old.name) != 0) return '0';
  old.present = true;
  const size_t want = static_cast<size_t>(std::min<int64_t>(in.Size(), kConfigRecordBytes));
  if (int rc = in.Read(0, want, old.record.data()); rc != 0) {
    Crt::GotoXY(1, 18);
    BailOut(rc);
  }
  old.got = want;
  return ConfigReleaseForItemCount(static_cast<int>(want / kConfigItemBytes));
}

int CopyTail(const std::string& from, Files::Handle to) {
  Files::Handle in = -1;
  if (int rc = TheFiles().Open(from, OpenMode::ReadOnly, in); rc != 0) return rc;
  std::vector<uint8_t> buf(1 << 16);
  int64_t at = kConfigRecordBytes;
  int rc = 0;
  for (;;) {
    size_t got = 0;
    rc = TheFiles().Read(in, at, buf.data(), buf.size(), got);
    if (rc != 0 || got == 0) break;
    rc = TheFiles().Write(to, at, buf.data(), got);
    if (rc != 0) break;
    at += static_cast<int64_t>(got);
  }
  TheFiles().Close(in);
  return rc;
}

int WriteNewConfig(const ConfigRecord& rec, const OldConfigFile& old) {
  Files::Handle h = -1;
  if (int rc = TheFiles().Open(kNewConfigName, OpenMode::Create, h); rc != 0) return rc;
  uint8_t bytes[kConfigRecordBytes];
  rec.Encode(bytes);
  int rc = TheFiles().Write(h, 0, bytes, sizeof bytes);
  if (rc == 0 && old.present && old.got == kConfigRecordBytes) rc = CopyTail(old.name, h);
  if (rc == 0) rc = TheFiles().Sync(h);
  int closed = TheFiles().Close(h);
  if (rc == 0) rc = closed;
  if (rc == 0) rc = PutInPlace(kNewConfigName, kConfigFileName);
  if (rc != 0) EraseIfPresent(kNewConfigName);
  return rc;
}
}  // namespace

std::string FindFileAnyCase(const std::string& name) {
  if (TheFiles().Exists(name)) return name;
  auto same = [&](const std::string& other) {
    return other.size() == name.size() &&
           std::equal(other.begin(), other.end(), name.begin(), [](char a, char b) {
             return std::toupper(static_cast<unsigned char>(a)) ==
                    std::toupper(static_cast<unsigned char>(b));
           });
  };
  std::vector<std::string> names = TheFiles().List();
  std::sort(names.begin(), names.end());  // the same choice every run
  for (const std::string& n : names)
    if (same(n)) return n;
  return {};
}

bool ShowWelcome() {
  Crt::ClrScr();
  Say(24, 4, Color::kYellow, kTitle);
  Say(8, 8, Color::kLightGreen, "This program converts files from previous Wexlarbourne releases");
  Say(14, 10, Color::kLightGreen, "to Release 2.2 format.  All data and configuration files");
  Say(25, 12, Color::kLightGreen, "should be in this subdirectory.");
  Say(27, 20, Color::kLightCyan, "Ready to continue? (Y/N/Esc)");
  for (;;) {
    uint8_t ch = Con().ReadKey();
    if (ch == 0) {
      Con().ReadKey();  // extended keys answer nothing
      continue;
    }
    ch = static_cast<uint8_t>(std::toupper(ch));
    if (ch == 'Y') return true;
    if (ch == 'N' || ch == Ascii::Esc) return false;
  }
}

char DetectDataRelease() {
  std::string name = FindFileAnyCase(kDocketDataName);
  if (name.empty()) {
    // The renaming at the end of an earlier run was cut short: the old data file is
    // saved and the complete new set waits under its building names.
    if (TheFiles().Exists(NewName(kDocketDataName)) && TheFiles().Exists(OldName(kDocketDataName)))
      return 'R';
    StopWithMissingFiles();
  }
  int64_t size = 0;
  if (TheFiles().FileSize(name, size) != 0) StopWithMissingFiles();
  char code = DataReleaseForSize(static_cast<uint32_t>(size));
  if (code == 0) StopWithMissingFiles();
  return code;
}

void ConvertDocketFile(size_t oldRecordSize) {
  const std::string oldData = FindFileAnyCase(kDocketDataName);
  AnnounceDataConversion(oldRecordSize);
  Crt::ClrScr();
  Say(23, 2, Color::kLightGreen, Color::kRed, " Creating New Data and Index Files ");

  RecordReader old;
  if (oldData.empty() || old.Open(oldData) != 0) {
    Crt::WriteAt(17, 23, "  Can't find data file.  I'm quitting now.  ");
    Crt::WriteAt(26, 20, kPressKeyBox);
    WaitForKey();
    EndProgram(ExitCode::kFilesMissing);
  }
  const int64_t records = old.Size() / static_cast<int64_t>(oldRecordSize);
  MakeNewDocketFiles();
  if (!AccessOk) {
    CloseNewDocketFiles(false);
    EraseNewDocketFiles();
    BailOut(AccessStatus != 0 ? AccessStatus : 5);
  }
  Say(25, 4, Color::kLightGreen, Color::kBlack,
      "Old Data:   Total Records: " + RightAligned(std::max<int64_t>(records - 1, 0), 5));
  Say(30, 6, Color::kYellow, "Working on record ");

  // The old records are read, and the new ones written, many at a time.
  constexpr int64_t kBlock = 256;
  std::vector<uint8_t> block(oldRecordSize * kBlock);
  std::vector<uint8_t> out;
  out.reserve(kBlock * kDocketEntrySize);
  std::vector<DocketEntry> entries;
  entries.reserve(kBlock);
  // The keys go into the indexes all at once when every record is across.
  DocketKeySorts keys;
  int32_t count = 0, converted = 0, deleted = 0;
  long long repaired = 0;
  int failure = 0;
  bool stored = true;
  for (int64_t first = 1; first < records && stored && failure == 0; first += kBlock) {
    const int64_t want = std::min(kBlock, records - first);
    int64_t whole = 0;
    failure = old.ReadMany(first, want, oldRecordSize, block.data(), whole);
    for (int64_t i = 0; i < whole; ++i) {
      ++count;
      Say(48, 6, Color::kLightCyan, RightAligned(count, 3));
      if (count % 256 == 0) Con().Present();  // let the count move on a real screen
      OldDocketRecord rec;
      repaired += DecodeOldDocketRecord(block.data() + static_cast<size_t>(i) * oldRecordSize,
                                        oldRecordSize, rec);
      if (rec.RecordLink != 0) {  // a deleted entry
        ++deleted;
        continue;
      }
      ++converted;
      entries.push_back(EntryFromOld(rec));
      const DocketRecordBytes bytes = EncodeDocketEntry(entries.back());
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    if (failure != 0 || entries.empty()) continue;
    // The new file has no free records: they go after its last one, in their order.
    int32_t at = 0;
    AppendRecs(DocketFile, static_cast<int32_t>(entries.size()), out.data(), at);
    // A key given twice (the same attorney named twice) is stored once.
    if ((stored = AccessOk))
      for (const DocketEntry& entry : entries) keys.Add(at++, entry);
    entries.clear();
    out.clear();
  }
  if (failure == 0 && stored) {
    for (DocketIndexId id : kDocketIndexes) keys.Build(id, DocketIndexFile(id));
  }
  if (failure != 0 || !stored) {
    CloseNewDocketFiles(false);
    old.Close();
    EraseNewDocketFiles();
    BailOut(failure != 0 ? failure : kDosDiskWrite);
  }
  Say(25, 8, Color::kLightGreen, Color::kBlack,
      "New Data:   Total Records: " + RightAligned(converted, 5));
  // Records left out as deleted are counted, so that an empty result is never unexplained.
  if (deleted > 0)
    Say(25, 10, Color::kLightGreen, Color::kBlack,
        "Deleted:    Total Records: " + RightAligned(deleted, 5));
  ReportRepairs(26, 16, repaired);
  Say(21, 12, Color::kBlack, Color::kLightGrey, " Data transfer successfully completed. ");
  Say(34, 20, 30, Color::kBlue, " Working... ");
  Con().Present();
  CloseNewDocketFiles(true);
  old.Close();
  SaveOldDataFiles(oldData);
  PlaceNewDocketFiles();
  Say(26, 20, Color::kRed, Color::kCyan, kPressKeyBox);
  WaitForKey();
  Crt::TextColor(Color::kLightGreen);
  Crt::TextBackground(Color::kBlack);
}

void ReportDataRelease22() {
  Say(20, 8, Color::kLightGreen, "I have found data files from Release 2.2");
  Say(23, 12, Color::kLightCyan, "No conversion of data files needed.");
  Say(26, 16, Color::kYellow, kPressKeyBox);
  WaitForKey();
}

void FinishDocketPlacement() {
  Say(24, 4, Color::kYellow, kTitle);
  Say(9, 8, Color::kLightGreen,
      "An earlier run was stopped while it put the new data files in place.");
  Say(17, 10, Color::kLightGreen, "The new files are complete; finishing the job now.");
  PlaceNewDocketFiles();
  Say(23, 12, Color::kLightCyan, "Old data files saved as OLDFIL.xxx.");
  Say(26, 16, Color::kYellow, kPressKeyBox);
  WaitForKey();
}

void ConvertConfigFile() {
  Crt::ClrScr();
  Say(24, 4, Color::kLightCyan, kTitle);
  Say(14, 12, Color::kYellow, "Converting customization data now.  Be right back...");

  OldConfigFile old;
  const char code = DetectConfigRelease(old);
  if (code == '0')
    Say(17, 14, Color::kLightCyan, "No file found.  Writing new customization data.");
  else
    Say(17, 14, Color::kLightCyan,
        "  Customization file from version " + std::string(ConfigVersionText(code)));
  Con().Delay(2000);

  ConfigRecord oldRecord;
  oldRecord.Decode(old.record.data(), old.got);
  const int repaired = OversizedConfigItems(old.record.data(), old.got);
  const ConfigRecord fresh = ConvertConfigRecord(code, oldRecord);
  if (int rc = WriteNewConfig(fresh, old); rc != 0) {
    Crt::GotoXY(1, 18);
    BailOut(rc);
  }

  Say(13, 12, Color::kLightGreen, "Your old customization data is history.  See you later.");
  Crt::GotoXY(1, 14);
  Crt::ClrEol();
  ReportRepairs(26, 18, repaired);
  Say(29, 16, Color::kLightCyan, "Press any key to move along.");
  WaitForKey();
  Crt::ClrScr();
}

ChainStep DetectChainRelease() {
  std::string name = FindFileAnyCase(kChainFileName);
  if (name.empty()) {
    if (TheFiles().Exists(kNewChainName) && TheFiles().Exists(kOldChainName))
      return ChainStep::Finish;
    return ChainStep::NoFile;
  }
  int64_t size = 0;
  if (TheFiles().FileSize(name, size) != 0) return ChainStep::NoFile;
  switch (ChainReleaseForSize(size)) {
    case ChainRelease::OldLayout:
      return ChainStep::OldLayout;
    case ChainRelease::Release22:
      return ChainStep::Release22;
    default:
      return ChainStep::Problem;
  }
}

void ConvertChainFile() {
  const std::string oldChain = FindFileAnyCase(kChainFileName);
  Say(24, 4, Color::kYellow, kTitle);
  Say(20, 7, Color::kLightCyan, "Old AutoChain file saved as OLDAUTO.DAT.");

  RecordReader old;
  if (int rc = old.Open(oldChain); rc != 0) {
    Crt::GotoXY(1, 9);
    BailOut(rc);
  }
  Files::Handle out = -1;
  if (int rc = TheFiles().Open(kNewChainName, OpenMode::Create, out); rc != 0) {
    Crt::GotoXY(1, 9);
    BailOut(rc);
  }
  Say(23, 12, Color::kLightGreen, Color::kRed, " Creating New AutoChain File ");

  const int64_t forms = old.Size() / static_cast<int64_t>(OldChainForm::kSize);
  uint8_t in[OldChainForm::kSize];
  uint8_t stored[ChainForm::kSize];
  long long repaired = 0;
  int rc = 0;
  for (int64_t r = 0; r < forms && rc == 0; ++r) {
    if ((rc = old.Read(r, sizeof in, in)) != 0) break;
    OldChainForm form;
    repaired += form.Decode(in);
    ConvertChainForm(form).Encode(stored);
    rc = TheFiles().Write(out, r * static_cast<int64_t>(ChainForm::kSize), stored, sizeof stored);
  }
  if (rc == 0) rc = TheFiles().Sync(out);
  int closed = TheFiles().Close(out);
  if (rc == 0) rc = closed;
  old.Close();
  if (rc != 0) {
    EraseNewChainFile();
    Crt::GotoXY(1, 14);
    Crt::TextBackground(Color::kBlack);
    BailOut(rc);
  }

  EraseIfPresent(kOldChainName);
  if (TheFiles().Rename(oldChain, kOldChainName) != 0) {
    EraseNewChainFile();
    Crt::TextBackground(Color::kBlack);
    Crt::ClrScr();
    StopWithMissingFiles();
  }
  if (int placed = PutInPlace(kNewChainName, kChainFileName); placed != 0) BailOut(placed);
  ReportRepairs(26, 16, repaired);
  Say(21, 12, Color::kBlack, Color::kLightGrey, " AutoChain successfully converted. ");
  Say(26, 20, Color::kRed, Color::kCyan, kPressKeyBox);
  WaitForKey();
  Crt::TextColor(Color::kLightGreen);
  Crt::TextBackground(Color::kBlack);
}

void ReportChainRelease(ChainStep result) {
  switch (result) {
    case ChainStep::NoFile:
      Say(25, 8, Color::kLightGreen, "No AutoChain data file found, ");
      Say(22, 12, Color::kLightGreen, "so no conversion of data files needed.");
      break;
    case ChainStep::Release22:
      Say(24, 8, Color::kLightGreen, "Your AutoChain data file is OK.");
      Say(23, 12, Color::kLightCyan, "No conversion of data files needed.");
      break;
    default:
      Say(24, 8, Color::kLightGreen, "Your AutoChain data file is present,");
      Say(12, 12, Color::kLightGreen, "but there is a problem with the file. No conversion done.");
      break;
  }
  Say(26, 16, Color::kYellow, kPressKeyBox);
  WaitForKey();
}

void FinishChainPlacement() {
  Say(24, 4, Color::kYellow, kTitle);
  Say(10, 8, Color::kLightGreen,
      "An earlier run was stopped while it put the new AutoChain file in place.");
  if (int rc = PutInPlace(kNewChainName, kChainFileName); rc != 0) BailOut(rc);
  Say(21, 12, Color::kBlack, Color::kLightGrey, " AutoChain successfully converted. ");
  Say(26, 16, Color::kYellow, Color::kBlack, kPressKeyBox);
  WaitForKey();
}

void ShowFinished() {
  Crt::ClrScr();
  Say(24, 4, Color::kYellow, kTitle);
  Say(23, 8, Color::kLightGreen, "Wexlarbourne is now ready to roll.");
  Say(27, 20, Color::kLightCyan, "Press any key to continue.");
  WaitForKey();
  Crt::ClrScr();
}

int RunConverter() {
  SetFatalReportScreen(ShowFatalBox);
  InitRecordManager();
  Crt::Reset();
  if (!ShowWelcome()) return 0;
  StopOnNamesThatAreNoFiles();

  Crt::ClrScr();
  const char release = DetectDataRelease();
  Crt::ClrScr();
  switch (release) {
    case '1':
      ConvertDocketFile(kRelease1xSize);
      break;
    case '2':
      ConvertDocketFile(kRelease21Size);
      break;
    case 'R':
      FinishDocketPlacement();
      break;
    default:
      ReportDataRelease22();
      break;
  }

  ConvertConfigFile();

  const ChainStep chain = DetectChainRelease();
  Crt::ClrScr();
  if (chain == ChainStep::OldLayout)
    ConvertChainFile();
  else if (chain == ChainStep::Finish)
    FinishChainPlacement();
  else
    ReportChainRelease(chain);

  ShowFinished();
  return 0;
}
