// Code tests run in a temporary current directory on the scripted console. Codes are put
// on file through AddCode with a client already filled in, which asks nothing.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "desk/codes/code_files.h"
#include "desk/codes/codes.h"
#include "desk/entry/entry_form.h"
#include "docket/docket_fixture.h"
#include "shared/platform/keys.h"
#include "shared/platform/program.h"

class CodesTest : public DocketFilesTest {
 protected:
  void SetUp() override {
    DocketFilesTest::SetUp();
    ResetCodeFiles();
    ResetEntryForm();
  }
  void TearDown() override {
    ResetCodeFiles();
    ResetEntryForm();
    SetFiles(nullptr);
    DocketFilesTest::TearDown();
  }

  struct Code {
    std::string code, client, matter = "", attorney = "", refNo = "";
  };

  static DocketEntry Details(const Code& c) {
    DocketEntry e;
    e.Client = c.client;
    e.Matter = c.matter;
    e.Attorneys[0] = c.attorney;
    e.RefNo = c.refNo;
    return e;
  }

  // Adds the codes, in the order given, to whatever is on file.
  static void AddCodes(const std::vector<Code>& codes) {
    ASSERT_TRUE(OpenCodeFiles());
    for (const Code& c : codes) {
      EnteredCode = c.code;
      uint8_t found = 0, key = 0;
      FindCode(found);
      ASSERT_EQ(found, 0) << c.code;
      DocketEntry e = Details(c);
      ASSERT_TRUE(AddCode(e, key)) << c.code;
    }
    CloseCodeFiles();
  }

  // n codes "K0002", "K0004", ... each with client "Client <code>", added in a scrambled
  // order so that the table is no copy of the record order.
  static std::vector<Code> Numbered(int n) {
    std::vector<Code> codes;
    for (int i = 0; i < n; ++i) {
      const int k = (i * 7919) % n + 1;
      codes.push_back({CodeName(2 * k), "Client " + CodeName(2 * k), "Matter", "JB", "R"});
    }
    return codes;
  }
  static std::string CodeName(int number) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "K%04d", number);
    return buf;
  }

  // Every code on file in table order with its client, read through the table.
  static std::vector<std::pair<std::string, std::string>> OnFile() {
    std::vector<std::pair<std::string, std::string>> out;
    if (!OpenCodeFiles()) return out;
    for (int i = 1; i <= CodeCount; ++i) {
      ReadCodePointer(CodeTable[i]);
      DocketEntry e;
      ReadCodeDetail(e);
      out.emplace_back(CodeBuffer.Code.str(), e.Client.str() + "|" + e.Matter.str() + "|" +
                                                  e.Attorneys[0].str() + "|" + e.RefNo.str());
    }
    CloseCodeFiles();
    return out;
  }

  static void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  static std::vector<uint8_t> FileOf(const std::string& name) {
    std::vector<char> b = FileBytes(name);
    return {b.begin(), b.end()};
  }
  // A prompt or message is on the screen when the program next waits.
  void ExpectShown(const std::string& text) {
    feed.Look([this, text] { EXPECT_TRUE(con.Find(text)) << text << "\n" << con.Dump(); });
  }
  static bool Exists(const std::string& name) { return TheFiles().Exists(name); }
};
