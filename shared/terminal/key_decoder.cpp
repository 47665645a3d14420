#include "shared/terminal/key_decoder.h"

#include <array>
#include <vector>

#include "shared/platform/cp437.h"
#include "shared/platform/keys.h"

namespace {
// Keys that terminals send as sequences, in the column order of the tables below.
enum Named {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kUp,
  kDown,
  kLeft,
  kRight,
  kNamedCount
};

// The PC keyboard's scan codes for each key, plain and with Shift, Ctrl and Alt.
using ScanRow = std::array<uint8_t, kNamedCount>;
constexpr ScanRow kPlain = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85,
                            0x86, 0x47, 0x4F, 0x49, 0x51, 0x52, 0x53, 0x48, 0x50, 0x4B, 0x4D};
// Shift leaves the cursor keys as they are.
constexpr ScanRow kShift = {0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x87,
                            0x88, 0x47, 0x4F, 0x49, 0x51, 0x52, 0x53, 0x48, 0x50, 0x4B, 0x4D};
constexpr ScanRow kCtrl = {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x89,
                           0x8A, 0x77, 0x75, 0x84, 0x76, 0x92, 0x93, 0x8D, 0x91, 0x73, 0x74};
constexpr ScanRow kAlt = {0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x8B,
                          0x8C, 0x97, 0x9F, 0x99, 0xA1, 0xA2, 0xA3, 0x98, 0xA0, 0x9B, 0x9D};

// The xterm modifier parameter is 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta); Alt wins over
// Ctrl and Ctrl over Shift, as with the PC keyboard.
uint8_t ScanOf(Named key, int modifier) {
  int bits = modifier > 1 ? modifier - 1 : 0;
  if (bits & (2 | 8)) return kAlt[key];
  if (bits & 4) return kCtrl[key];
  if (bits & 1) return kShift[key];
  return kPlain[key];
}

// Parameters of a CSI sequence: decimal numbers separated by ';'. False for anything
// else (private markers, sub-parameters, intermediates): such sequences are no keys.
bool ParseParams(const std::string& body, std::vector<int>* params) {
  params->clear();
  int value = 0;
  bool any = false;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      if (value < 1000) value = value * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      params->push_back(any ? value : 0);
      value = 0;
      any = false;
    } else {
      return false;
    }
  }
  if (any || !params->empty()) params->push_back(any ? value : 0);
  return true;
}

// The key of "ESC [ n ~" (VT220 and xterm); -1 for none.
int TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kIns;
    case 3:
      return kDel;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPgUp;
    case 6:
      return kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kF1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kF6 + (n - 17);
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      return -1;
  }
}

// The key of a letter-final sequence ("ESC [ A", "ESC O H", ...); -1 for none.
int LetterKey(char final) {
  switch (final) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
      return kF1;
    case 'Q':
      return kF2;
    case 'R':
      return kF3;
    case 'S':
      return kF4;
    default:
      return -1;
  }
}

constexpr size_t kLongestSequence = 24;
}  // namespace

void KeyDecoder::Feed(uint8_t byte) {
  if (!seq_.empty()) {
    FeedSequence(byte);
  } else if (utfNeed_ > 0) {
    FeedUtf8(byte);
  } else {
    FeedPlain(byte);
  }
}

void KeyDecoder::FeedPlain(uint8_t byte) {
  if (byte == 0x1B) {
    seq_.assign(1, '\x1b');
  } else if (byte == 0x7F) {
    EmitChar(options_.delIsBackspace ? Ascii::Backspace : Ascii::CtrlBackspace);
  } else if (byte == 0) {
    EmitExt(0x03);  // Ctrl-@ arrives as an extended key, as on the PC
  } else if (byte < 0x80) {
    EmitChar(byte);
  } else if (!options_.utf8) {
    long u = options_.narrowToUnicode ? options_.narrowToUnicode(byte) : -1;
    if (u < 0) {
      EmitRefused();
    } else {
      EmitUnicode(static_cast<char32_t>(u));
    }
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    utfChar_ = byte & 0x1F;
    utfNeed_ = 1;
    utfMin_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    utfChar_ = byte & 0x0F;
    utfNeed_ = 2;
    utfMin_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    utfChar_ = byte & 0x07;
    utfNeed_ = 3;
    utfMin_ = 0x10000;
  } else {
    EmitRefused();
  }
}

void KeyDecoder::FeedUtf8(uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    // A broken character: refuse it and take the byte afresh.
    utfNeed_ = 0;
    EmitRefused();
    FeedPlain(byte);
    return;
  }
  utfChar_ = (utfChar_ << 6) | (byte & 0x3F);
  if (--utfNeed_ > 0) return;
  bool bad =
      utfChar_ < utfMin_ || utfChar_ > 0x10FFFF || (utfChar_ >= 0xD800 && utfChar_ <= 0xDFFF);
  if (bad) {
    EmitRefused();
  } else {
    EmitUnicode(utfChar_);
  }
}

void KeyDecoder::EmitUnicode(char32_t u) {
  int ch = UnicodeToCp437(u);
  // Characters that code page 437 keeps below 32 or at 127 would reach the program as
  // control keys (the pilcrow as Ctrl-T, which is Up in the menus): refused like those
  // the set lacks.
  if (ch < 32 || ch == 127) {
    EmitRefused();
  } else {
    EmitChar(static_cast<uint8_t>(ch));
  }
}

void KeyDecoder::FeedSequence(uint8_t byte) {
  if (seq_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      seq_.push_back(static_cast<char>(byte));
    } else if (byte == 0x1B) {
      EmitChar(Ascii::Esc);  // the first Esc stands alone; the second may begin a sequence
    } else {
      // Esc and then a key, read together (typed while the program was busy): two keys.
      // Terminals send Alt with a key the same way, but the PC's Alt keys mean nothing
      // here, and losing an Esc would.
      seq_.clear();
      EmitChar(Ascii::Esc);
      FeedPlain(byte);
    }
    return;
  }
  bool csi = seq_[1] == '[';
  if (csi && seq_.size() == 2 && byte == '[') {  // the Linux console's F1-F5: ESC [ [ A
    seq_.push_back('[');
    return;
  }
  if (csi && seq_.size() == 3 && seq_[2] == '[') {
    seq_.clear();
    if (byte >= 'A' && byte <= 'E') EmitExt(kPlain[kF1 + (byte - 'A')]);
    return;
  }
  bool parameter =
      csi ? (byte >= 0x20 && byte <= 0x3F) : ((byte >= '0' && byte <= '9') || byte == ';');
  if (parameter) {
    // No key is that long: the rest is swallowed up to the final byte and dropped.
    if (seq_.size() < kLongestSequence) {
      seq_.push_back(static_cast<char>(byte));
    } else {
      overlong_ = true;
    }
    return;
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    seq_.push_back(static_cast<char>(byte));
    if (overlong_) {
      overlong_ = false;
    } else if (csi) {
      ResolveCsi();
    } else {
      ResolveSs3();
    }
    seq_.clear();
    return;
  }
  // A control character or a high byte inside a sequence: the sequence was no key.
  seq_.clear();
  overlong_ = false;
  FeedPlain(byte);
}

void KeyDecoder::ResolveCsi() {
  char final = seq_.back();
  std::vector<int> p;
  if (!ParseParams(seq_.substr(2, seq_.size() - 3), &p)) return;
  int modifier = p.size() >= 2 ? p[1] : 1;
  int first = p.empty() ? 0 : p[0];
  int key = -1;
  switch (final) {
    case '~':
      key = TildeKey(first);
      break;
    case '$':  // rxvt: Shift
      key = TildeKey(first);
      modifier = 2;
      break;
    case '^':  // rxvt: Ctrl
      key = TildeKey(first);
      modifier = 5;
      break;
    case 'Z':
      EmitExt(Scan::ShiftTab);
      return;
    default:
      key = LetterKey(final);
      break;
  }
  if (key >= 0) EmitExt(ScanOf(static_cast<Named>(key), modifier));
}

void KeyDecoder::ResolveSs3() {
  char final = seq_.back();
  std::vector<int> p;
  if (!ParseParams(seq_.substr(2, seq_.size() - 3), &p)) return;
  int modifier = p.empty() ? 1 : p.back();  // "ESC O 5 P" and "ESC O 1 ; 5 P"
  int key = LetterKey(final);
  if (key >= 0) {
    EmitExt(ScanOf(static_cast<Named>(key), modifier));
    return;
  }
  // The numeric keypad in application mode.
  static constexpr char kKeypad[] = "*+,-./0123456789";
  if (final == 'M') {
    EmitChar(Ascii::Enter);
  } else if (final == 'X') {
    EmitChar('=');
  } else if (final >= 'j' && final <= 'y') {
    EmitChar(static_cast<uint8_t>(kKeypad[final - 'j']));
  }
}

void KeyDecoder::Timeout() {
  if (utfNeed_ > 0) {
    utfNeed_ = 0;
    EmitRefused();
  }
  if (seq_.empty()) return;
  std::string held;
  held.swap(seq_);
  overlong_ = false;
  if (held.size() == 1) {
    EmitChar(Ascii::Esc);
  } else if (held.size() == 2) {
    // Esc, then "[" or "O" that began no sequence.
    EmitChar(Ascii::Esc);
    EmitChar(static_cast<uint8_t>(held[1]));
  }
  // A longer unfinished sequence was no key.
}

std::optional<TermKey> KeyDecoder::Next() {
  if (out_.empty()) return std::nullopt;
  TermKey k = out_.front();
  out_.pop_front();
  return k;
}

void KeyDecoder::Clear() {
  seq_.clear();
  overlong_ = false;
  utfNeed_ = 0;
  out_.clear();
}
