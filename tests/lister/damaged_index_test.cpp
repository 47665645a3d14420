// The lister on a due-date index damaged in the ways it used to accept without a word:
// each is found before anything is listed, named, and sent to the desk for repair.
#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include "lister_fixture.h"
#include "shared/docket/docket_check.h"
#include "shared/platform/docket_lock.h"
#include "shared/platform/program.h"
#include "shared/records/index_file.h"

namespace {

constexpr int kEntries = 306;
const int kPage = PageRecordSize(static_cast<int>(kDueDateKeyLength));

// The stored index as the layout has it: a header record (free head, free count, root
// page, record size) and pages of kPage bytes.
struct StoredIndex {
  std::vector<uint8_t> bytes;

  static StoredIndex Read() {
    StoredIndex s;
    std::ifstream in(kDueDateIndexName, std::ios::binary);
    s.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return s;
  }
  void Write() const {
    std::ofstream out(kDueDateIndexName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  int32_t Root() const {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + 8, 4);
    return v;
  }
  void SetRoot(int32_t v) { std::memcpy(bytes.data() + 8, &v, 4); }
  IndexPage Page(int32_t p) const {
    IndexPage page;
    EXPECT_TRUE(DecodePage(bytes.data() + static_cast<size_t>(p) * kPage,
                           static_cast<int>(kDueDateKeyLength), page));
    return page;
  }
  void Put(int32_t p, const IndexPage& page) {
    EncodePage(page, static_cast<int>(kDueDateKeyLength),
               bytes.data() + static_cast<size_t>(p) * kPage);
  }
};

// Overwrites bytes of the data file in place.
void PokeData(int64_t offset, std::string_view text) {
  const int fd = ::open(kDocketDataName, O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, text.data(), text.size(), offset), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

using Damage = std::function<void(StoredIndex&)>;

TEST_F(ListerTest, ADamagedDueDateIndexIsNamedAndNothingListed) {
  const struct {
    const char* what;
    Damage damage;
  } cases[] = {
      {"a root with no items",
       [](StoredIndex& s) {
         IndexPage root = s.Page(s.Root());
         root.ItemCount = 0;
         s.Put(s.Root(), root);
       }},
      {"two root items sharing a child",
       [](StoredIndex& s) {
         IndexPage root = s.Page(s.Root());
         ASSERT_GE(root.ItemCount, 2);
         root.Item(2).ChildPage = root.Item(1).ChildPage;
         s.Put(s.Root(), root);
       }},
      {"a record reference 0",
       [](StoredIndex& s) {
         const int32_t leaf = s.Page(s.Root()).LeftPage;
         IndexPage page = s.Page(leaf);
         page.Item(3).RecordRef = 0;
         s.Put(leaf, page);
       }},
      {"a record reference past the end of the data file",
       [](StoredIndex& s) {
         const int32_t leaf = s.Page(s.Root()).LeftPage;
         IndexPage page = s.Page(leaf);
         page.Item(3).RecordRef = 5000;
         s.Put(leaf, page);
       }},
      {"two keys swapped",
       [](StoredIndex& s) {
         const int32_t leaf = s.Page(s.Root()).LeftPage;
         IndexPage page = s.Page(leaf);
         std::swap(page.Item(4), page.Item(5));
         s.Put(leaf, page);
       }},
      {"two records swapped under keys in order",
       [](StoredIndex& s) {
         const int32_t leaf = s.Page(s.Root()).LeftPage;
         IndexPage page = s.Page(leaf);
         std::swap(page.Item(4).RecordRef, page.Item(5).RecordRef);
         s.Put(leaf, page);
       }},
      {"root page 0", [](StoredIndex& s) { s.SetRoot(0); }},
      {"a child pointing back at the root",
       [](StoredIndex& s) {
         IndexPage root = s.Page(s.Root());
         root.Item(2).ChildPage = s.Root();
         s.Put(s.Root(), root);
       }},
      {"an entry on the data file's free chain",
       [](StoredIndex&) {
         InitRecordManager();
         OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
         DeleteRec(DocketFile, 7);
         CloseFile(DocketFile);
         ResetRecordManager();
       }},
      {"an entry whose own due date is not its key",
       [](StoredIndex&) {
         PokeData(7 * int64_t{kDocketEntrySize} + DocketLayout::kDueDate + 2, "1");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAll();
    for (auto& f : fs::directory_iterator(".")) fs::remove_all(f.path());
    MakeDocket(DailyEntries(kEntries));
    MakeConfig();
    StoredIndex stored = StoredIndex::Read();
    c.damage(stored);
    stored.Write();
    screens.clear();
    Snap();
    feed.Char(' ');
    // The first wait is the message; a list shown first would be what is seen there.
    EXPECT_NE(Run(), 0);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_TRUE(Shows(screens[0], "WXBFIL.IXD is damaged. Start wxbdesk to repair it."))
        << screens[0];
    EXPECT_EQ(endNotice, "WXBFIL.IXD is damaged. Start wxbdesk to repair it.");
    EXPECT_TRUE(ClientsShown(screens[0]).empty()) << screens[0];
    EXPECT_TRUE(feed.Done());
    EXPECT_TRUE(DocketMarkedOpen());  // the desk checks and repairs at its next start
  }
}

// A data file whose header or free chain cannot be trusted is named and sent to the desk,
// which builds the header anew; the record manager's report is not met half way.
TEST_F(ListerTest, ADataFileWithAnUntrustedHeaderIsNamedAndNothingListed) {
  const struct {
    const char* what;
    int64_t at;
    std::string bytes;
  } cases[] = {
      {"header zeroed", 0, std::string(14, '\0')},
      {"a free count beyond the file", 4, std::string("\xF0\xFF\xFF\x7F", 4)},
      {"a free chain through an entry looping on itself", 0,
       std::string("\x01\0\0\0\x02\0\0\0", 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAll();
    for (auto& f : fs::directory_iterator(".")) fs::remove_all(f.path());
    MakeDocket(DailyEntries(kEntries));
    MakeConfig();
    PokeData(c.at, c.bytes);
    PokeData(int64_t{kDocketEntrySize}, std::string("\x01\0\0\0", 4));
    screens.clear();
    Snap();
    feed.Char(' ');
    EXPECT_EQ(Run(), ExitCode::kNotClosed);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_TRUE(Shows(screens[0], "WXBFIL.DAT is damaged. Start wxbdesk to repair it."))
        << screens[0];
    EXPECT_TRUE(ClientsShown(screens[0]).empty()) << screens[0];
    EXPECT_TRUE(DocketMarkedOpen());
  }
}

// The same docket undamaged lists as before.
TEST_F(ListerTest, ASoundDueDateIndexIsListed) {
  MakeDocket(DailyEntries(kEntries));
  MakeConfig();
  Snap();
  feed.Char(Ascii::Esc).Char('N');
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_FALSE(ClientsShown(screens[0]).empty()) << screens[0];
  EXPECT_FALSE(DocketMarkedOpen());
}
}  // namespace
