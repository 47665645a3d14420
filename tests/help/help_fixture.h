// A scripted console, a clean screen kit and an empty working folder for help tests.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "help/encoder.h"
#include "help/page_source.h"
#include "shared/platform/crt.h"
#include "shared/platform/files.h"
#include "shared/platform/scripted_console.h"
#include "shared/screen/help.h"
#include "shared/screen/screen_state.h"

// The files of the working folder only: the data directories beside the program are out
// of sight, and reads can be made to fail.
class WorkingFolderFiles : public PosixFiles {
 public:
  int failReadCode = 0;
  int Open(const std::string& name, OpenMode mode, Handle& h) override {
    if (name.find('/') != std::string::npos) return 2;
    return PosixFiles::Open(name, mode, h);
  }
  bool Exists(const std::string& name) override {
    return name.find('/') == std::string::npos && PosixFiles::Exists(name);
  }
  int Read(Handle h, int64_t offset, void* buf, size_t n, size_t& got) override {
    if (failReadCode) return failReadCode;
    return PosixFiles::Read(h, offset, buf, n, got);
  }
};

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldDir_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/wxbhelpXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
    SetConsole(&con);
    ResetScreenKit();
    SetFiles(&files);
  }
  void TearDown() override {
    SetFiles(nullptr);
    SetConsole(nullptr);
    std::filesystem::current_path(oldDir_);
    std::filesystem::remove_all(dir_);
  }

  static void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // Writes WXBSCR.DAT and WXBSCR.PTR holding the images as pages 1, 2, ...
  static void WriteHelpFiles(const std::vector<HelpImage>& pages) {
    std::vector<uint8_t> data, table;
    for (const HelpImage& image : pages) {
      EncodedHelpPage page = EncodeHelpImage(image);
      uint32_t start = static_cast<uint32_t>(data.size());
      data.insert(data.end(), page.bytes.begin(), page.bytes.end());
      AppendPageRecord(table, start, start + static_cast<uint32_t>(page.attributesAt),
                       static_cast<uint32_t>(data.size()));
    }
    WriteBytes("WXBSCR.DAT", data);
    WriteBytes("WXBSCR.PTR", table);
  }
  // A page that says which page it is in its top row.
  static HelpImage NumberedPage(int page) {
    HelpImage image;
    for (int c = 0; c < 2000; ++c) {
      image[2 * c] = static_cast<uint8_t>('a' + (c + page) % 26);
      image[2 * c + 1] = static_cast<uint8_t>(0x10 + page % 7);
    }
    std::string label = "PAGE " + std::to_string(page) + " ";
    for (size_t k = 0; k < label.size(); ++k) image[2 * k] = static_cast<uint8_t>(label[k]);
    return image;
  }
  // The number of the numbered page on the screen, or 0.
  int PageOnScreen() const {
    std::string top = con.Text(1, 1, 10);
    if (top.rfind("PAGE ", 0) != 0) return 0;
    return std::atoi(top.c_str() + 5);
  }
  std::vector<uint8_t> Screen() const {
    return std::vector<uint8_t>(con.Image(), con.Image() + Console::kImageBytes);
  }

  ScriptedConsole con;
  WorkingFolderFiles files;

 private:
  std::filesystem::path oldDir_, dir_;
};
