// Turns the bytes a terminal sends for keystrokes into the keys of the PC keyboard: a
// character (code page 437) or an extended key with its scan code. Escape sequences of
// the common terminal families (xterm, VT220, the Linux console, rxvt, screen) are
// recognised, with the Shift, Ctrl and Alt forms of the function and cursor keys; Esc
// followed by any other byte is Esc and that key.
// Knows nothing of time: the caller says when the Esc wait has run out.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

struct TermKey {
  enum Kind : uint8_t {
    kChar,      // code is the character
    kExtended,  // code is the scan code
    kRefused,   // a typed character the PC character set lacks: ring the bell
  };
  Kind kind;
  uint8_t code;
  bool operator==(const TermKey&) const = default;
};

class KeyDecoder {
 public:
  struct Options {
    // The locale's character encoding is UTF-8; otherwise bytes from 128 up are
    // characters of a single-byte set, translated with narrowToUnicode.
    bool utf8 = true;
    // The terminal's Backspace sends DEL (127); then DEL is Backspace (8). Where
    // Backspace sends 8 itself, DEL is Ctrl-Backspace (127).
    bool delIsBackspace = true;
    // For a single-byte locale: the Unicode character of a byte, or -1 when it has none.
    long (*narrowToUnicode)(uint8_t) = nullptr;
  };
  KeyDecoder() = default;
  explicit KeyDecoder(Options options) : options_(options) {}

  void Feed(uint8_t byte);
  // Bytes are held that may still grow into a longer key (an Esc that may begin a
  // sequence, part of a UTF-8 character).
  bool Holding() const { return !seq_.empty() || utfNeed_ > 0; }
  // No further byte came in time: what is held is taken as it stands (a lone Esc is Esc).
  void Timeout();

  std::optional<TermKey> Next();
  bool HasKey() const { return !out_.empty(); }
  void Clear();

 private:
  void FeedPlain(uint8_t byte);
  void FeedUtf8(uint8_t byte);
  void FeedSequence(uint8_t byte);
  void ResolveCsi();
  void ResolveSs3();
  void EmitChar(uint8_t ch) { out_.push_back({TermKey::kChar, ch}); }
  void EmitExt(uint8_t scan) { out_.push_back({TermKey::kExtended, scan}); }
  void EmitRefused() { out_.push_back({TermKey::kRefused, 0}); }
  void EmitUnicode(char32_t u);

  Options options_;
  std::string seq_;  // an escape sequence so far, from its ESC on
  bool overlong_ = false;
  char32_t utfChar_ = 0;
  int utfNeed_ = 0;
  char32_t utfMin_ = 0;
  std::deque<TermKey> out_;
};
