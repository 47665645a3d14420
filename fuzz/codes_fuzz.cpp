// The code-file readers over arbitrary contents of WXBPTR.DAT, WXBPTR.TBL and WXBCODE.DAT:
// no read outside a buffer, a damaged set refused before anything reads through its
// table, every search result in range, and a rebuild of a sound set keeping every code,
// in table order, with the details it read as before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "desk/codes/code_files.h"
#include "shared/platform/crt.h"
#include "shared/platform/files.h"
#include "shared/platform/memory_files.h"
#include "shared/platform/program.h"
#include "shared/platform/scripted_console.h"
#include "shared/screen/screen_state.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

std::string Fields(const DocketEntry& e) {
  return e.Client.str() + '|' + e.Matter.str() + '|' + e.Attorneys[0].str() + '|' +
         e.Attorneys[1].str() + '|' + e.Attorneys[2].str() + '|' + e.RefNo.str();
}

// Every code in table order with its details, searched for again on the way; empty when
// the set is refused.
std::vector<std::string> ReadAll(bool& sound) {
  std::vector<std::string> out;
  sound = OpenCodeFiles();
  if (!sound) return out;
  Require(CodeCount <= kMaxCodes);
  for (int p = 1; p <= CodeCount; ++p) {
    ReadCodePointer(CodeTable[p]);
    DocketEntry e;
    ReadCodeDetail(e);
    out.push_back(CodeBuffer.Code.str() + '=' + Fields(e));
  }
  for (int p = 1; p <= CodeCount; ++p) {
    ReadCodePointer(CodeTable[p]);
    EnteredCode = CodeBuffer.Code;
    uint8_t found = 0;
    FindCode(found);
    // Codes out of order on file may be missed, but never give a position out of range.
    Require(CodePosition >= 1 && CodePosition <= CodeCount + 1);
    if (found) Require(CodeBuffer.Code == EnteredCode);
  }
  CloseCodeFiles();
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // Two 16-bit lengths: how much of the rest is WXBPTR.DAT, then WXBPTR.TBL.
  const uint8_t* body = data + 4;
  size_t left = size - 4;
  const size_t ptrLen = std::min<size_t>(left, (data[0] | data[1] << 8) % 1200);
  const size_t tblLen = std::min<size_t>(left - ptrLen, (data[2] | data[3] << 8) % 1100);
  MemoryFiles mem;
  mem.files[kCodePointerName].assign(body, body + ptrLen);
  mem.files[kCodeTableName].assign(body + ptrLen, body + ptrLen + tblLen);
  mem.files[kCodeDataName].assign(body + ptrLen + tblLen, data + size);

  // The details readers on the raw bytes: the copy reads back as the original reads.
  DocketEntry a, b;
  DecodeCodeDetail(body, left, a);
  const std::string copy = CopiedCodeDetail(body, left);
  DecodeCodeDetail(reinterpret_cast<const uint8_t*>(copy.data()), copy.size(), b);
  Require(Fields(a) == Fields(b));

  static ScriptedConsole con;
  con.onWait = [] { con.Char(13); };  // every message answered
  SetConsole(&con);
  ResetScreenKit();
  ThrowOnProgramEnd();
  SetFiles(&mem);
  ResetCodeFiles();
  try {
    bool sound = false;
    const std::vector<std::string> before = ReadAll(sound);
    if (sound) {
      Require(RebuildCodeFileSet(CodeRebuildSteps{}) == CodeRebuildResult::Done);
      bool stillSound = false;
      const std::vector<std::string> after = ReadAll(stillSound);
      Require(stillSound);
      Require(after == before);  // table order is kept, whatever order the codes are in
      Require(!mem.Exists(kOldCodePointerName) && !mem.Exists(kOldCodeDataName));
    }
  } catch (const ProgramEnded&) {
    // a stop with its message is a clean end
  }
  ResetCodeFiles();
  SetFiles(nullptr);
  SetConsole(nullptr);
  return 0;
}
