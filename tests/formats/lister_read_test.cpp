// The lister reads a docket data file, a due-date index and a configuration made by hand
// from their layouts, with junk wherever the layouts give bytes no meaning.
#include <gtest/gtest.h>

#include "formats/layout_bytes.h"
#include "lister/lister_fixture.h"

namespace {
namespace L = layout;

using ListerReadTest = ListerTest;

TEST_F(ListerReadTest, HandMadeDocketAndConfigurationAreListedInDueDateOrder) {
  L::Docket later = {0, "acme", "", "", {"", "KLM", ""}, "900625", "A 9:05", {"Hearing", "", ""}};
  L::Docket sooner = {0,        "Smith & Jones Ltd",   "Patent appeal",
                      "A-1234", {"JB", "", ""},        "900621",
                      "P 2:30", {"File brief", "", ""}};
  // Record 1 live, record 2 on the free chain, record 3 live; only the data file and the
  // due-date index are there, as the lister needs no other.
  L::Bytes free(312, 0xEE);
  L::PutLE(free, 0, -1, 4);
  L::Bytes data = L::Header(312, 2, 1, 0);
  for (const L::Bytes& r : {L::DocketRecord(later), free, L::DocketRecord(sooner)})
    data.insert(data.end(), r.begin(), r.end());
  L::WriteAll("WXBFIL.DAT", data);
  L::WriteAll("WXBFIL.IXD",
              L::OnePageIndex(18, {{"0900621P 2:30SMITH", 3}, {"0900625A 9:05ACME", 1}}, 0xEE));

  // A configuration with nothing but a date separator of its own.
  L::Bytes cfg(780, 0);
  L::PutText(cfg, 611, "-");
  L::WriteAll("WXBCFG.DAT", cfg);

  Snap();
  feed.Char(Ascii::Esc).Char('N');
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(ClientsShown(screens[0]), (std::vector<std::string>{"Smith & Jones Ltd", "acme"}))
      << screens[0];
  EXPECT_NE(screens[0].find("6-21-90"), std::string::npos) << screens[0];
  EXPECT_NE(screens[0].find("6-25-90"), std::string::npos) << screens[0];
}
}  // namespace
