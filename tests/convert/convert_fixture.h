// Shared by the converter tests: a fresh current directory per test, the scripted
// console, and builders of old-release files written byte by byte from their layouts.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shared/docket/docket_files.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/files.h"
#include "shared/platform/scripted_console.h"
#include "shared/records/record_manager.h"

using Bytes = std::vector<uint8_t>;

inline void PutText(Bytes& rec, size_t at, size_t capacity, std::string_view text) {
  rec[at] = static_cast<uint8_t>(text.size());
  for (size_t i = 0; i < text.size() && i < capacity; ++i) rec[at + 1 + i] = text[i];
}
inline void PutInt(Bytes& rec, size_t at, int64_t v, int width) {
  for (int i = 0; i < width; ++i) rec[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

struct OldEntry {
  std::string client, matter, refNo, att1, att2, att3, date, time, action;
  int32_t link = 0;  // non-zero: deleted
};

// Release 2.1, 199 bytes.
inline Bytes Old21(const OldEntry& e) {
  Bytes r(199, 0);
  PutInt(r, 0, e.link, 4);
  PutText(r, 4, 50, e.client);
  PutText(r, 55, 50, e.matter);
  PutText(r, 106, 15, e.refNo);
  PutText(r, 122, 3, e.att1);
  PutText(r, 126, 3, e.att2);
  PutText(r, 130, 3, e.att3);
  PutText(r, 134, 6, e.date);
  PutText(r, 141, 6, e.time);
  PutText(r, 148, 50, e.action);
  return r;
}

// Release 1.x, 120 bytes: 16-bit link, no time of day.
inline Bytes Old1x(const OldEntry& e) {
  Bytes r(120, 0);
  PutInt(r, 0, e.link, 2);
  PutText(r, 2, 30, e.client);
  PutText(r, 33, 20, e.matter);
  PutText(r, 54, 15, e.refNo);
  PutText(r, 70, 3, e.att1);
  PutText(r, 74, 3, e.att2);
  PutText(r, 78, 3, e.att3);
  PutText(r, 82, 6, e.date);
  PutText(r, 89, 30, e.action);
  return r;
}

// A record-manager data file: header record, then the records.
inline Bytes DataFileBytes(size_t recordSize, const std::vector<Bytes>& records) {
  Bytes file(recordSize, 0);
  PutInt(file, 0, -1, 4);
  PutInt(file, 12, static_cast<int64_t>(recordSize), 2);
  for (const Bytes& r : records) file.insert(file.end(), r.begin(), r.end());
  return file;
}

inline void WriteFile(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}
inline Bytes ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline bool Present(const std::string& name) {
  return std::filesystem::exists(name);
}

// Every file of the current directory with its bytes.
inline std::map<std::string, Bytes> Snapshot() {
  std::map<std::string, Bytes> files;
  for (const auto& e : std::filesystem::directory_iterator("."))
    files[e.path().filename().string()] = ReadFile(e.path().string());
  return files;
}

// The screens shown while the program waited for each key.
struct ScreenLog {
  std::vector<std::array<uint8_t, Console::kImageBytes>> images;
  // The text at col,row on any screen shown at a wait.
  bool Shown(int col, int row, std::string_view text) const {
    for (const auto& img : images) {
      bool same = true;
      for (size_t i = 0; i < text.size() && same; ++i)
        same =
            img[Console::Offset(col + static_cast<int>(i), row)] == static_cast<uint8_t>(text[i]);
      if (same) return true;
    }
    return false;
  }
  // Text of the cells col..col+len-1 of a row on screen number i.
  std::string Text(size_t i, int col, int row, int len) const {
    std::string s;
    for (int c = col; c < col + len; ++c)
      s.push_back(static_cast<char>(images.at(i)[Console::Offset(c, row)]));
    return s;
  }
  // Attribute of the cell on the first screen that shows the text there.
  int AttrWhere(int col, int row, std::string_view text) const {
    for (const auto& img : images) {
      bool same = true;
      for (size_t i = 0; i < text.size() && same; ++i)
        same =
            img[Console::Offset(col + static_cast<int>(i), row)] == static_cast<uint8_t>(text[i]);
      if (same) return img[Console::Offset(col, row) + 1];
    }
    return -1;
  }
};

// Also shows the screen at every pause, where the converter tells what it found.
class LoggingConsole : public ScriptedConsole {
 public:
  std::function<void()> onDelay;
  void Delay(int ms) override {
    ScriptedConsole::Delay(ms);
    if (onDelay) onDelay();
  }
};

class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    char dir[] = "/tmp/wxbconv_test_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    std::filesystem::current_path(dir_);
    SetFiles(nullptr);
    SetConsole(&con);
    Crt::Reset();
    ResetRecordManager();
    ResetDocketFiles();
    con.onWait = [this] {
      log.images.emplace_back();
      std::copy(con.Image(), con.Image() + Console::kImageBytes, log.images.back().begin());
    };
    con.onDelay = con.onWait;
  }
  void TearDown() override {
    ResetRecordManager();
    ResetDocketFiles();
    SetFiles(nullptr);
    SetConsole(nullptr);
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

  LoggingConsole con;
  ScreenLog log;

 private:
  std::filesystem::path previous_, dir_;
};
