#include "shared/screen/help.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/files.h"
#include "shared/platform/program.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {

constexpr uint8_t kHelpFillChar = 0x20;
constexpr int kLastRunPos = 3998;  // 1-based; the last cell of each plane is its trailer
constexpr int kPageTableRecord = 12;
constexpr int kFirstPage = 1;
constexpr const char* kDatName = "WXBSCR.DAT";
constexpr const char* kPtrName = "WXBSCR.PTR";

// Reads the page data; past its end every byte reads as 0, as the zeroed buffer did.
class PageInput {
 public:
  PageInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Peek() const { return at_ < size_ ? data_[at_] : 0; }
  uint8_t Next() {
    uint8_t b = Peek();
    ++at_;
    return b;
  }
  int Count() {
    int hi = Next();
    return hi << 8 | Next();
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Decodes runs into image positions pos, pos + 2, ... until the plane's runs are full.
void DecodePlane(PageInput& in, uint8_t* image, int pos) {
  auto put = [&](uint8_t v) {
    if (pos > kLastRunPos) return;
    image[pos - 1] = v;
    pos += 2;
  };
  while (pos <= kLastRunPos) {
    uint8_t kind = in.Next();
    if (kind == 1) {
      uint8_t v = in.Next();
      int n = in.Count();
      for (int k = 0; k < n && pos <= kLastRunPos; ++k) put(v);
    } else if (kind == 2) {
      int n = in.Count();
      for (int k = 0; k < n && pos <= kLastRunPos; ++k) put(kHelpFillChar);
    } else {
      // The first byte after the marker is taken whatever it is, so a 1 or 2 can be shown.
      put(in.Next());
      while (pos <= kLastRunPos && in.Peek() != 1 && in.Peek() != 2) put(in.Next());
    }
  }
}

std::string ProgramDataDir() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return exe.substr(0, slash) + "/../share/wexlarbourne/";
}

// The current directory first, then the data directory beside the program, then the one
// it was installed to; the two files are always taken from the same place.
bool FindHelpFiles(std::string& dat, std::string& ptr) {
  std::vector<std::string> dirs{"", ProgramDataDir()};
#ifdef WXB_DATADIR
  dirs.push_back(std::string(WXB_DATADIR) + "/");
#endif
  Files& files = TheFiles();
  for (const std::string& dir : dirs) {
    // Something else under a help file's name is said, not passed over.
    for (const std::string& name : {dir + kDatName, dir + kPtrName}) {
      if (files.NotAFile(name)) {
        dat = name;
        return false;
      }
    }
    if (files.Exists(dir + kDatName) && files.Exists(dir + kPtrName)) {
      dat = dir + kDatName;
      ptr = dir + kPtrName;
      return true;
    }
  }
  return false;
}

class HelpFiles {
 public:
  ~HelpFiles() { Close(); }
  // False when the files cannot be used; notAFile then names one that is there but is no
  // plain file.
  bool Open(std::string& notAFile) {
    std::string datName, ptrName;
    if (!FindHelpFiles(datName, ptrName)) {
      notAFile = datName;
      return false;
    }
    Files& files = TheFiles();
    if (files.Open(datName, OpenMode::ReadOnly, dat_) != 0) return false;
    haveDat_ = true;
    if (files.Open(ptrName, OpenMode::ReadOnly, ptr_) != 0) return false;
    havePtr_ = true;
    return true;
  }
  void Close() {
    if (haveDat_) TheFiles().Close(dat_);
    if (havePtr_) TheFiles().Close(ptr_);
    haveDat_ = havePtr_ = false;
  }

  // The page's record of the page table; false when the table holds no such page.
  // The pages the table holds: N and P wrap between the first and the last of them.
  int PageCount() {
    int64_t size = 0;
    Check(TheFiles().Size(ptr_, size));
    return static_cast<int>(std::min<int64_t>(size / kPageTableRecord, 0xFFFF));
  }

  bool PageSpan(int page, int64_t& start, int64_t& end) {
    if (page < 1) return false;
    int64_t size = 0;
    Check(TheFiles().Size(ptr_, size));
    int64_t offset = int64_t{page - 1} * kPageTableRecord;
    if (offset + kPageTableRecord > size) return false;
    uint8_t rec[kPageTableRecord];
    size_t got = 0;
    Check(TheFiles().Read(ptr_, offset, rec, sizeof rec, got));
    if (got < sizeof rec) return false;
    start = Int32At(rec);
    end = Int32At(rec + 8);
    return true;
  }

  // Reads the page's data into buf (kHelpPageMaxBytes); answers how many bytes came.
  size_t ReadPage(int64_t start, int64_t end, uint8_t* buf) {
    if (start < 0 || end <= start) return 0;
    size_t want = static_cast<size_t>(std::min<int64_t>(end - start, kHelpPageMaxBytes));
    size_t got = 0;
    Check(TheFiles().Read(dat_, start, buf, want, got));
    return got;
  }

 private:
  static int64_t Int32At(const uint8_t* p) {
    uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    return static_cast<int32_t>(v);
  }
  // A failing read of a help file ends the program with its code.
  void Check(int code) {
    if (code == 0) return;
    Close();
    EndProgram(code);
  }

  Files::Handle dat_ = -1, ptr_ = -1;
  bool haveDat_ = false, havePtr_ = false;
};

void ShowPage(HelpFiles& files, int64_t start, int64_t end) {
  std::array<uint8_t, kHelpPageMaxBytes> data{};
  size_t size = files.ReadPage(start, end, data.data());
  std::array<uint8_t, Console::kImageBytes> image{};
  DecodeHelpPage(data.data(), size, MonoScheme, image.data());
  std::memcpy(Con().Image(), image.data(), image.size());
}

uint8_t UpperCase(uint8_t key) {
  return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

}  // namespace

void DecodeHelpPage(const uint8_t* data, size_t size, bool mono, uint8_t* image) {
  PageInput in(data, std::min(size, kHelpPageMaxBytes));
  std::memset(image, 0, Console::kImageBytes);
  DecodePlane(in, image, 1);
  if (in.Peek() == 0) in.Next();
  image[Console::kImageBytes - 2] = in.Next();
  if (mono) {
    for (int pos = 2; pos <= Console::kImageBytes; pos += 2) image[pos - 1] = 0x07;
    return;
  }
  DecodePlane(in, image, 2);
  in.Next();
  image[Console::kImageBytes - 1] = in.Next();
}

void ShowHelp(int page) {
  HelpFiles files;
  std::string notAFile;
  if (!files.Open(notAFile)) {
    files.Close();
    MessageBox(notAFile.empty() ? std::string("Help Screen file not located.  Bailing out now.")
                                : NotAFileText(notAFile));
    return;
  }
  int64_t start = 0, end = 0;
  if (!files.PageSpan(page, start, end)) {
    files.Close();
    MessageBox("That page isn't in the help file.");
    return;
  }

  Console& con = Con();
  std::array<uint8_t, Console::kImageBytes> saved;
  std::memcpy(saved.data(), con.Image(), saved.size());
  int col = con.CursorCol(), row = con.CursorRow();

  ShowPage(files, start, end);
  const int lastPage = std::max(files.PageCount(), page);
  for (;;) {
    Crt::GotoXY(70, 24);
    uint8_t key = UpperCase(con.ReadKey());
    int next;
    if (key == 'N')
      next = page >= lastPage ? kFirstPage : page + 1;
    else if (key == 'P')
      next = page == kFirstPage ? lastPage : page - 1;
    else
      break;
    // A page the table cannot give leaves the page shown.
    if (!files.PageSpan(next, start, end)) continue;
    page = next;
    ShowPage(files, start, end);
  }

  files.Close();
  std::memcpy(con.Image(), saved.data(), saved.size());
  con.SetCursorPos(col, row);
  FlushKeyboard();
}
