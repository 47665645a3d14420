/*
 * Reads all forms into memory, writes one in place, or deletes one by rewriting the rest. A form's
 * position is its byte offset divided by the record size, so a deletion moves every later form
 * down by one. Both writers open a DocketChange first and check the file's size before they touch
 * it.
 */
#include "shared/docket/chain_file.h"

#include <cstdint>
#include <string>

#include "shared/docket/docket_share.h"
#include "shared/platform/files.h"
#include "shared/platform/program.h"

namespace {
constexpr int64_t kSize = static_cast<int64_t>(ChainForm::kSize);
constexpr const char* kNewChainFile = "WXBCHAIN.NEW";

// Closes the handle even after a failure; the earlier code wins over the one from closing.
int CloseAfter(Files& fs, Files::Handle h, int rc) {
  const int closeRc = fs.Close(h);
  return rc != 0 ? rc : closeRc;
}

// Size of the file, kChainFileWrongSize when it is no whole number of forms, or the code
// of a failure; a missing file has size 0.
int SoundSize(int64_t& size) {
  Files& fs = TheFiles();
  size = 0;
  if (!fs.Exists(kChainFileName)) return 0;
  if (int rc = fs.FileSize(kChainFileName, size)) return rc;
  return size % kSize == 0 ? 0 : kChainFileWrongSize;
}
}  // namespace

ChainForms ReadChainForms() {
  ChainForms out;
  Files& fs = TheFiles();
  Files::Handle h;
  if (fs.NotAFile(kChainFileName)) {
    out.State = ChainFileState::NotAFile;
    return out;
  }
  if (!fs.Exists(kChainFileName) || fs.Open(kChainFileName, OpenMode::ReadOnly, h) != 0) {
    return out;
  }
  int64_t size = 0;
  int rc = fs.Size(h, size);
  out.State = size % kSize == 0 ? ChainFileState::Sound : ChainFileState::WrongSize;
  // Forms of another layout read as this one would be nonsense: none are shown.
  if (out.State == ChainFileState::WrongSize) size = 0;
  uint8_t bytes[ChainForm::kSize];
  for (int64_t at = 0; rc == 0 && at + kSize <= size; at += kSize) {
    size_t got = 0;
    rc = fs.Read(h, at, bytes, sizeof bytes, got);
    // The loop asks only for records inside the measured size, so a short read is a failure, not
    // the end of the file.
    if (rc == 0 && got != sizeof bytes) rc = kDosDiskRead;
    if (rc != 0) break;
    ChainForm form;
    out.Repaired += form.Decode(bytes);
    out.Forms.push_back(form);
  }
  rc = CloseAfter(fs, h, rc);
  if (rc != 0) EndProgram(rc);
  return out;
}

int WriteChainForm(int position, const ChainForm& form) {
  DocketChange change;
  int64_t size = 0;
  if (int rc = SoundSize(size)) return rc;
  // The position equal to the count is allowed and appends: with 1156 bytes there are two forms,
  // so 2 adds a third and 3 is refused.
  if (position < 0 || position > size / kSize) return kChainFormNotThere;
  Files& fs = TheFiles();
  Files::Handle h;
  // Create is only for a missing file; an existing one is opened for update because its other
  // forms must stay.
  const OpenMode mode = fs.Exists(kChainFileName) ? OpenMode::ReadWrite : OpenMode::Create;
  if (int rc = fs.Open(kChainFileName, mode, h)) return rc;
  ChainForm stored = form;
  stored.FormFlag = 1;
  uint8_t bytes[ChainForm::kSize];
  stored.Encode(bytes);
  int rc = fs.Write(h, position * kSize, bytes, sizeof bytes);
  if (rc == 0) rc = fs.Sync(h);
  return CloseAfter(fs, h, rc);
}

int DeleteChainForm(int position) {
  DocketChange change;
  int64_t size = 0;
  if (int rc = SoundSize(size)) return rc;
  if (position < 0 || position >= size / kSize) return kChainFormNotThere;
  ChainForms forms = ReadChainForms();
  Files& fs = TheFiles();
  Files::Handle h;
  if (int rc = fs.Open(kNewChainFile, OpenMode::Create, h)) return rc;
  int rc = 0;
  int64_t at = 0;
  uint8_t bytes[ChainForm::kSize];
  // The offset advances only for forms kept: without form 1, form 2 lands at byte 578. Fields
  // repaired while reading are stored repaired.
  for (int i = 0; rc == 0 && i < static_cast<int>(forms.Forms.size()); ++i) {
    if (i == position) continue;
    forms.Forms[i].Encode(bytes);
    rc = fs.Write(h, at, bytes, sizeof bytes);
    at += kSize;
  }
  if (rc == 0) rc = fs.Sync(h);
  rc = CloseAfter(fs, h, rc);
  // The new file takes the name only after it has been written, synced and closed without error;
  // until then the old forms stay in place.
  if (rc == 0) rc = fs.Rename(kNewChainFile, kChainFileName);
  if (rc != 0) fs.Erase(kNewChainFile);
  return rc;
}
