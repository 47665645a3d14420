/*
 * Fixes the exact text of the index keys built from a docket entry, first through the separate
 * builders and then through KeysOfEntry, which gathers all the keys of one entry. The expected
 * strings are written out in full because padding, cutting and the century digit decide the sort
 * order.
 */
#include "shared/docket/docket_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct KeyCase {
  const char* what;
  const char* client;
  const char* matter;
  const char* initials;
  const char* date;
  const char* time;
  const char* clientKey;
  const char* dueDateKey;
  const char* attorneyKey;
};

// Client keys take 10 characters of client and 8 of matter, padded, then century digit, date and
// five characters of time. Due-date keys hold the full time and up to five characters of client,
// unpadded. Attorney keys pad initials to three. The literals break after \x81 because the
// following b and e would be read as hex digits.
const KeyCase kKeyCases[] = {
    {"worked example", "Smith & Jones Ltd", "Patent appeal", "JB", "910315", "P 2:30",
     "SMITH & JOPATENT A0910315P 2:3", "0910315P 2:30SMITH", "JB 0910315P 2:3"},
    {"no time: shorter keys, A00:00 in the due-date key", "Smith & Jones Ltd", "Patent appeal",
     "JB", "910315", "", "SMITH & JOPATENT A0910315", "0910315A00:00SMITH", "JB 0910315"},
    {"short client, empty matter, padding", "acme", "", "k", "910315", "A 9:05",
     "ACME              0910315A 9:0", "0910315A 9:05ACME", "k  0910315A 9:0"},
    {"last day before 2000 takes century digit 0", "Zed", "m", "ABC", "991231", "",
     "ZED       M       0991231", "0991231A00:00ZED", "ABC0991231"},
    {"first day of 2000 takes century digit 1", "Zed", "m", "ABC", "000101", "",
     "ZED       M       1000101", "1000101A00:00ZED", "ABC1000101"},
    {"year 79 counts as 2079", "Zed", "m", "ABC", "790101", "P12:00",
     "ZED       M       1790101P12:0", "1790101P12:00ZED", "ABC1790101P12:0"},
    {"cut before upper-casing; only a-z change",
     "\x81"
     "ber-m\x84ller & co",
     "\x94l deals, inc", "ab", "840101", "",
     "\x81"
     "BER-M\x84LLE\x94L DEALS0840101",
     "0840101A00:00\x81"
     "BER-",
     "ab 0840101"},
};

TEST(DocketKeysTest, BuildersFollowTheKeyRules) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ClientKey(c.client, c.matter, c.date, c.time), c.clientKey);
    EXPECT_EQ(DueDateKey(c.date, c.time, c.client), c.dueDateKey);
    EXPECT_EQ(AttorneyKey(c.initials, c.date, c.time), c.attorneyKey);
  }
}

DocketEntry WorkedExample() {
  DocketEntry e;
  e.Client = "Smith & Jones Ltd";
  e.Matter = "Patent appeal";
  e.Attorneys[0] = "JB";
  e.RefNo = "A-1234";
  e.DueDate = "910315";
  e.DueTime = "P 2:30";
  return e;
}

std::string Describe(const std::vector<DocketKey>& keys) {
  std::string out;
  for (const DocketKey& k : keys) {
    // The enum value picks the letter, so the string must follow the order of DocketIndexId:
    // client, due date, attorney, reference.
    out += "CDAR"[static_cast<int>(k.index)];
    out += "[" + k.key + "]";
  }
  return out;
}

TEST(DocketKeysTest, KeysOfEntryGivesOneKeyPerIndexAndOnePerAttorney) {
  DocketEntry e = WorkedExample();
  EXPECT_EQ(Describe(KeysOfEntry(e)),
            "C[SMITH & JOPATENT A0910315P 2:3]D[0910315P 2:30SMITH]A[JB 0910315P 2:3]R[A-1234]");

  // Empty first attorney and empty reference: BlankKey stands in for both; a second
  // attorney still gets its own key.
  e.Attorneys[0] = "";
  // The third attorney is still empty and adds no key; only an empty first one is replaced by
  // blanks.
  e.Attorneys[1] = "KLM";
  e.RefNo = "";
  EXPECT_EQ(Describe(KeysOfEntry(e)),
            "C[SMITH & JOPATENT A0910315P 2:3]D[0910315P 2:30SMITH]A[   ]A[KLM0910315P 2:3]R[   ]");

  e.Attorneys[0] = "AB";
  e.Attorneys[2] = "CD";
  e.RefNo = "a-1";  // case kept
  EXPECT_EQ(Describe(KeysOfEntry(e)),
            "C[SMITH & JOPATENT A0910315P 2:3]D[0910315P 2:30SMITH]A[AB 0910315P 2:3]"
            "A[KLM0910315P 2:3]A[CD 0910315P 2:3]R[a-1]");
}

TEST(DocketKeysTest, TimesDifferingOnlyInTheLastMinuteDigitShareClientAndAttorneyKeys) {
  DocketEntry a = WorkedExample(), b = WorkedExample();
  a.DueTime = "P 2:31";
  b.DueTime = "P 2:35";
  // Both times are cut to "P 2:3" here, so these keys cannot tell the entries apart. Positions 0,
  // 1 and 2 are the client, due-date and first attorney keys; only the due-date key keeps the last
  // digit.
  EXPECT_EQ(KeysOfEntry(a)[0].key, KeysOfEntry(b)[0].key);
  EXPECT_EQ(KeysOfEntry(a)[2].key, KeysOfEntry(b)[2].key);
  EXPECT_NE(KeysOfEntry(a)[1].key, KeysOfEntry(b)[1].key);
}
}  // namespace
