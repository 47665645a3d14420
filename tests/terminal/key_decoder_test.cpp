/*
 * Feeds a key decoder the bytes that terminals send and compares the keys that come out. Decode
 * pushes the bytes in, optionally signals that the wait has run out, and then empties the
 * decoder's queue; Show turns the keys into text for the comparison. The tables cover complete
 * escape sequences, control keys and characters, and input that breaks off halfway. A decoder
 * keeps unfinished bytes between calls, so the table cases start with a new one, and the timeout
 * cases go on using theirs to see that nothing is left behind.
 */
#include "shared/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/platform/keys.h"

namespace {
TermKey Ch(uint8_t c) {
  return {TermKey::kChar, c};
}
TermKey Ext(uint8_t s) {
  return {TermKey::kExtended, s};
}
const TermKey kRefused{TermKey::kRefused, 0};

// The decoder comes in by reference, so bytes it still holds are carried into the next call. All
// bytes go in before the first key is taken out, and the timeout comes after the last byte.
std::vector<TermKey> Decode(KeyDecoder& d, const std::string& bytes, bool timeout) {
  for (char b : bytes) d.Feed(static_cast<uint8_t>(b));
  if (timeout) d.Timeout();
  std::vector<TermKey> keys;
  while (auto k = d.Next()) keys.push_back(*k);
  return keys;
}

// Comparing text makes a failure readable: Esc followed by x shows as "ch 27; ch 120; ".
std::string Show(const std::vector<TermKey>& keys) {
  std::string s;
  for (const TermKey& k : keys)
    s += (k.kind == TermKey::kChar       ? "ch "
          : k.kind == TermKey::kExtended ? "ext "
                                         : "refused ") +
         std::to_string(k.code) + "; ";
  return s;
}

struct Case {
  const char* what;
  std::string bytes;
  std::vector<TermKey> keys;
};

// The keys as terminals send them, each complete within one read (no timeout needed).
TEST(KeyDecoder, SequencesOfTheTerminalFamiliesGiveThePcScanCodes) {
  // The number after a semicolon is one more than the sum of Shift 1, Alt 2 and Ctrl 4, so 5 is
  // Ctrl and 7 is Alt with Ctrl, which gives the Alt code. An over-long sequence is dropped up to
  // its final byte, so the b behind it survives, while a control byte ends the sequence and counts
  // as a key itself.
  const Case cases[] = {
      {"F1 xterm", "\x1bOP", {Ext(Scan::F1)}},
      {"F1 vt220", "\x1b[11~", {Ext(Scan::F1)}},
      {"F1 linux console", "\x1b[[A", {Ext(Scan::F1)}},
      {"F5 linux console", "\x1b[[E", {Ext(Scan::F5)}},
      {"F4 xterm", "\x1bOS", {Ext(Scan::F4)}},
      {"F5", "\x1b[15~", {Ext(Scan::F5)}},
      {"F6", "\x1b[17~", {Ext(Scan::F6)}},
      {"F10", "\x1b[21~", {Ext(Scan::F10)}},
      {"Home CSI", "\x1b[H", {Ext(Scan::Home)}},
      {"Home SS3", "\x1bOH", {Ext(Scan::Home)}},
      {"Home vt220", "\x1b[1~", {Ext(Scan::Home)}},
      {"Home rxvt", "\x1b[7~", {Ext(Scan::Home)}},
      {"End CSI", "\x1b[F", {Ext(Scan::End)}},
      {"End SS3", "\x1bOF", {Ext(Scan::End)}},
      {"End vt220", "\x1b[4~", {Ext(Scan::End)}},
      {"End rxvt", "\x1b[8~", {Ext(Scan::End)}},
      {"arrows normal mode",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {Ext(Scan::Up), Ext(Scan::Down), Ext(Scan::Right), Ext(Scan::Left)}},
      {"arrows application mode", "\x1bOA\x1bOD", {Ext(Scan::Up), Ext(Scan::Left)}},
      {"PgUp PgDn Ins Del",
       "\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
       {Ext(Scan::PgUp), Ext(Scan::PgDn), Ext(Scan::Ins), Ext(Scan::Del)}},
      {"Shift-Tab", "\x1b[Z", {Ext(Scan::ShiftTab)}},
      {"Shift-Up is Up", "\x1b[1;2A", {Ext(Scan::Up)}},
      {"Ctrl-Left", "\x1b[1;5D", {Ext(0x73)}},
      {"Ctrl-PgUp", "\x1b[5;5~", {Ext(0x84)}},
      {"Alt-Home", "\x1b[1;3H", {Ext(0x97)}},
      {"Alt wins over Ctrl", "\x1b[1;7H", {Ext(0x97)}},
      {"Shift-F1", "\x1b[1;2P", {Ext(0x54)}},
      {"Ctrl-F5", "\x1b[15;5~", {Ext(0x62)}},
      {"Ctrl-F1 old SS3 form", "\x1bO5P", {Ext(0x5E)}},
      {"Ctrl-Home rxvt", "\x1b[7^", {Ext(0x77)}},
      {"F11 F12", "\x1b[23~\x1b[24~", {Ext(0x85), Ext(0x86)}},
      {"Esc then a letter read together", "\x1bx", {Ch(27), Ch('x')}},
      {"Esc then Enter", "\x1b\r", {Ch(27), Ch(13)}},
      {"Esc Esc then a sequence", "\x1b\x1b\x1b[A", {Ch(27), Ch(27), Ext(Scan::Up)}},
      {"keypad Enter and digit", "\x1bOM\x1bOp\x1bOy", {Ch(13), Ch('0'), Ch('9')}},
      {"reports and unknown keys are dropped", "\x1b[?1;2c\x1b[999~\x1b[200~a", {Ch('a')}},
      {"over-long sequence swallowed whole", "\x1b[1" + std::string(40, ';') + "~b", {Ch('b')}},
      {"control byte inside a sequence", "\x1b[1\x03", {Ch(3)}},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    EXPECT_EQ(Show(Decode(d, c.bytes, false)), Show(c.keys)) << c.what;
    // A complete sequence must leave nothing waiting, or the key would depend on the timeout.
    EXPECT_FALSE(d.Holding()) << c.what;
  }
}

TEST(KeyDecoder, ControlKeysAndTypedCharacters) {
  // UTF-8 input is turned into codes of the PC character set: 0xC3 0xA9 is e acute and gives 130.
  // A malformed character is refused once as a whole, not once per byte. The zero byte needs the
  // counted string constructor, since a literal would end before it.
  const Case cases[] = {
      {"Ctrl-C Ctrl-S Ctrl-Q Ctrl-Z as their codes",
       "\x03\x13\x11\x1a",
       {Ch(3), Ch(19), Ch(17), Ch(26)}},
      {"Enter Tab Ctrl-H", "\r\t\x08", {Ch(13), Ch(9), Ch(8)}},
      {"DEL is Backspace", "\x7f", {Ch(Ascii::Backspace)}},
      {"Ctrl-@ is an extended key", std::string(1, '\0'), {Ext(3)}},
      {"e acute", "\xc3\xa9", {Ch(130)}},
      {"A umlaut, sharp s, pound", "\xc3\x84\xc3\x9f\xc2\xa3", {Ch(142), Ch(225), Ch(156)}},
      {"box drawing", "\xe2\x95\x94", {Ch(201)}},
      {"euro sign: not in the set", "\xe2\x82\xac", {kRefused}},
      {"pilcrow would be Ctrl-T", "\xc2\xb6", {kRefused}},
      {"section sign would be Ctrl-U", "\xc2\xa7", {kRefused}},
      {"house would be Ctrl-Backspace", "\xe2\x8c\x82", {kRefused}},
      {"emoji", "\xf0\x9f\x98\x80", {kRefused}},
      {"broken character, then the byte afresh", "\xc3(", {kRefused, Ch('(')}},
      {"overlong encoding", "\xe0\x80\xaf", {kRefused}},
      {"surrogate", "\xed\xa0\x80", {kRefused}},
      {"stray continuation byte", "\x80z", {kRefused, Ch('z')}},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    EXPECT_EQ(Show(Decode(d, c.bytes, false)), Show(c.keys)) << c.what;
  }
}

// What is held when no further byte comes in time.
TEST(KeyDecoder, HeldBytesResolvedByTheTimeout) {
  // An Esc with only its introducer may have been typed by hand and comes out as two keys; once a
  // parameter has followed, the bytes can only be a broken sequence and are dropped.
  const Case cases[] = {
      {"lone Esc", "\x1b", {Ch(27)}},
      {"Esc and [", "\x1b[", {Ch(27), Ch('[')}},
      {"Esc and O", "\x1bO", {Ch(27), Ch('O')}},
      {"unfinished sequence is no key", "\x1b[1;", {}},
      {"half a character", "\xc3", {kRefused}},
      {"over-long unfinished sequence", "\x1b[" + std::string(30, '1'), {}},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    EXPECT_EQ(Show(Decode(d, c.bytes, false)), "") << c.what << ": nothing before the timeout";
    EXPECT_TRUE(d.Holding()) << c.what;
    // No new bytes: this call only signals the timeout to the decoder that is still holding the
    // earlier ones.
    EXPECT_EQ(Show(Decode(d, "", true)), Show(c.keys)) << c.what;
    EXPECT_FALSE(d.Holding()) << c.what;
    // The same decoder must now read a sequence and a letter as if it were new.
    EXPECT_EQ(Show(Decode(d, "\x1b[Bk", false)), Show({Ext(Scan::Down), Ch('k')}))
        << c.what << ": next keys";
  }
}

TEST(KeyDecoder, BackspaceAndSingleByteLocales) {
  KeyDecoder::Options sendsCtrlH;
  sendsCtrlH.delIsBackspace = false;
  KeyDecoder d1(sendsCtrlH);
  EXPECT_EQ(Show(Decode(d1, "\x08\x7f", false)), Show({Ch(8), Ch(Ascii::CtrlBackspace)}));

  KeyDecoder::Options latin1;
  latin1.utf8 = false;
  // Latin-1 bytes have the same numbers as their Unicode characters, so the byte itself is the
  // answer.
  latin1.narrowToUnicode = [](uint8_t b) -> long { return b; };
  KeyDecoder d2(latin1);
  // 0xE9 is e acute and becomes 130; 0xA4 is the currency sign, which the PC set lacks, so it is
  // refused.
  EXPECT_EQ(Show(Decode(d2, "\xe9\xa4x", false)), Show({Ch(130), kRefused, Ch('x')}));

  KeyDecoder::Options plainC;
  plainC.utf8 = false;
  // With neither UTF-8 nor a conversion function, a byte above ASCII has no meaning and is
  // refused.
  KeyDecoder d3(plainC);
  EXPECT_EQ(Show(Decode(d3, "\xe9", false)), Show({kRefused}));
}
}  // namespace

namespace {
// Whatever a terminal sends, once the Esc wait has run out nothing is held and the next
// key comes through as itself: garbage never swallows or changes a later key.
TEST(KeyDecoder, RecoversAfterAnyBytes) {
  // The fixed seed repeats the same garbage in every run, so a failing round number can be
  // reproduced.
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245 + 12345;
    // Takes bits 16 to 23, because the lowest bits of such a generator repeat after a few steps.
    return static_cast<uint8_t>(seed >> 16);
  };
  // Pieces of escape sequences and of multi-byte characters; bytes drawn evenly from all 256 would
  // seldom form the start of one.
  const std::string alphabet = "\x1b[O;0123456789~ABCDHFPZ^$\x7f\xc3\xa9\xe2\x82\xac\x80\x03";
  for (int round = 0; round < 2000; ++round) {
    KeyDecoder d;
    std::string garbage;
    // Between 0 and 11 bytes, so an empty round occurs too.
    int len = next() % 12;
    for (int i = 0; i < len; ++i)
      garbage += (next() & 1) ? alphabet[next() % alphabet.size()] : static_cast<char>(next());
    // The keys are thrown away, but they have to be taken out, or they would come ahead of the Up
    // key below.
    Decode(d, garbage, true);
    ASSERT_FALSE(d.Holding()) << round;
    EXPECT_EQ(Show(Decode(d, "\x1b[A", false)), Show({Ext(Scan::Up)})) << round;
    // The arrow tests the escape state and this character the UTF-8 state, as garbage could upset
    // either.
    EXPECT_EQ(Show(Decode(d, "\xc3\xa9", false)), Show({Ch(130)})) << round;
  }
}
}  // namespace
