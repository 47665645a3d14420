// Shared set-up for the record-manager tests: a fresh temporary current directory, a
// scripted console holding a key for the fatal report, a fixed clock, and helpers to
// read stored bytes back independently of the code under test.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "shared/platform/clock.h"
#include "shared/platform/crt.h"
#include "shared/platform/files.h"
#include "shared/platform/program.h"
#include "shared/platform/scripted_console.h"
#include "shared/records/record_manager.h"

class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/wxbrecXXXXXX";
    dir_ = mkdtemp(tmpl);
    oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    SetConsole(&con);
    Crt::Reset();
    SetClock(&clock);
    SetFiles(nullptr);
    SetFatalReportScreen(nullptr);
    ResetRecordManager();
    InitRecordManager();
  }
  void TearDown() override {
    ResetRecordManager();
    SetFatalReportScreen(nullptr);
    SetFiles(nullptr);
    SetClock(nullptr);
    SetConsole(nullptr);
    std::filesystem::current_path(oldDir_);
    std::filesystem::remove_all(dir_);
  }

  // Runs an operation that must end in the fatal report; answers the exit code (-1 when
  // the program did not end). A key is queued for the report's wait.
  int RunFatal(const std::function<void()>& op) {
    con.ClearKeys();
    con.Type(" ");
    try {
      op();
    } catch (const ProgramEnded& e) {
      return e.exitCode;
    }
    return -1;
  }

 public:
  static std::vector<uint8_t> FileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  static int32_t LE32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 |
                                static_cast<uint32_t>(b.at(at + 3)) << 24);
  }
  static void SetLE32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
      b.at(at + i) = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  }
  // The report's lines, split at CR LF.
  static std::vector<std::string> ReportLines() {
    std::vector<uint8_t> b = FileBytes("DIVURIR.ERR");
    std::string text(b.begin(), b.end());
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
      lines.push_back(text.substr(start, at - start));
    if (start != text.size()) lines.push_back("<unterminated>" + text.substr(start));
    return lines;
  }

  ScriptedConsole con;
  FixedClock clock{{1990, 6, 20, 9, 30, 5, 0}};
  // Fault injection over the real files; a test puts it in with SetFiles(&faulty). Owned
  // here so it outlives the descriptors of the test, which let go of it at the reset.
  PosixFiles posix;
  FaultyFiles faulty{posix};

 private:
  std::string dir_;
  std::filesystem::path oldDir_;
};
