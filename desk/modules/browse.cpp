// Edit B: the entries of one order, a line each, from a start value; a bar moved over
// them, and Enter opening the entry under it as Edit S does.
#include <algorithm>
#include <string>
#include <vector>

#include "desk/entry/entry_ops.h"
#include "desk/forms/form_pieces.h"
#include "desk/modules/autochain.h"
#include "desk/modules/edit_single.h"
#include "desk/modules/modules.h"
#include "shared/calendar/date_text.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/records/access.h"
#include "shared/screen/colors.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"

namespace {
constexpr int kFirstRow = 7;
constexpr int kRows = 15;
constexpr int kKeyBarRow = 23;
constexpr char kNextAttorneyMark = '\x10';  // a right-pointing triangle

struct Line {
  int32_t record = 0;
  IndexKey key;  // the order's key of this line: one entry has a line per attorney
  DocketEntry entry;
};

std::string Cell(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width + 1, ' ');
  return s;
}

// Date, time, client, matter, attorney and first action line: 78 columns.
std::string LineText(const DocketEntry& e, std::string_view attorney) {
  PString<8> time;
  TimeText(e.DueTime, time);
  return Cell(PaddedDateText(e.DueDate.view()).view(), 8) + Cell(time.view(), 8) +
         Cell(e.Client.view(), 18) + Cell(e.Matter.view(), 14) + Cell(attorney, 3) +
         std::string(e.Action[0].view().substr(0, 20));
}

// The attorney a line stands for: in the attorney order an entry has a line under each of
// its attorneys, and the key says which; elsewhere the first attorney.
std::string_view AttorneyOfLine(char order, const IndexKey& key, const DocketEntry& e) {
  if (order == 'A') return key.view().substr(0, 3);
  return e.Attorneys[0].view();
}

class Browser {
 public:
  explicit Browser(char order) : order_(order) {}

  // The page starts with the entry the order's position stands on.
  void StartAtPosition() {
    Line here;
    if (!Current(here)) return;
    Fill(here, 0);
  }

  // False when the user leaves.
  bool Answer() {
    Draw();
    uint8_t key = 0;
    ReadChoice(kKeys, key);
    switch (key) {
      case KeyCode::Esc:
      case 'Q':
        return false;
      case KeyCode::F1:
      case 'H':
        CallHelp(HelpPage::kBrowsing);
        break;
      case KeyCode::Down:
        Down();
        break;
      case KeyCode::Up:
        Up();
        break;
      case KeyCode::PgDn:
        PageDown();
        break;
      case KeyCode::PgUp:
        PageUp();
        break;
      case KeyCode::Home:
        Home();
        break;
      case KeyCode::End:
        End();
        break;
      case 'V':
        return ViewChain();
      default:  // Enter
        return Open();
    }
    return true;
  }

  bool Empty() const { return lines_.empty(); }

 private:
  static inline const CharSet kKeys =
      CharSet::Of("HQV") + CharSet{KeyCode::F1, KeyCode::Esc, KeyCode::Enter} + kListMoveKeys;

  bool Take(bool forward, Line& line) {
    if (forward)
      NextInOrder(order_, line.record, line.key);
    else
      PrevInOrder(order_, line.record, line.key);
    if (!AccessOk) return false;
    GetEntry(line.record, line.entry);
    return true;
  }

  // The line the position stands on, found by stepping off it and back.
  bool Current(Line& line) {
    Line before;
    Take(false, before);
    return Take(true, line);
  }

  bool PositionOn(const Line& line) {
    IndexKey key = line.key;
    LocateInOrder(order_, line.record, key);
    if (AccessOk) return true;
    // A damaged index may hold the item elsewhere: equal keys come in record-number
    // order, and the wanted one is looked for among them.
    key = line.key;
    int32_t record = 0;
    SearchInOrder(key, order_, record);
    while (AccessOk && key == line.key) {
      if (record == line.record) return true;
      NextInOrder(order_, record, key);
    }
    return false;
  }

  // The page with `anchor` on row `row` (fewer rows above it near the start of the order,
  // more below it near the end); the bar goes onto the anchor.
  void Fill(const Line& anchor, int row) {
    std::vector<Line> above;
    if (PositionOn(anchor)) {
      Line l;
      while (static_cast<int>(above.size()) < row && Take(false, l)) above.push_back(l);
    }
    lines_.assign(above.rbegin(), above.rend());
    bar_ = static_cast<int>(lines_.size());
    lines_.push_back(anchor);
    if (PositionOn(anchor)) {
      Line l;
      while (static_cast<int>(lines_.size()) < kRows && Take(true, l)) lines_.push_back(l);
    }
    // Near the end of the order the page fills upwards.
    if (static_cast<int>(lines_.size()) < kRows && PositionOn(lines_.front())) {
      Line l;
      std::vector<Line> more;
      while (static_cast<int>(lines_.size() + more.size()) < kRows && Take(false, l))
        more.push_back(l);
      lines_.insert(lines_.begin(), more.rbegin(), more.rend());
      bar_ += static_cast<int>(more.size());
    }
  }

  void Down() {
    if (bar_ + 1 < static_cast<int>(lines_.size())) {
      ++bar_;
      return;
    }
    Line l;
    if (!PositionOn(lines_.back()) || !Take(true, l)) {
      Beep();
      return;
    }
    lines_.erase(lines_.begin());
    lines_.push_back(l);
  }

  void Up() {
    if (bar_ > 0) {
      --bar_;
      return;
    }
    Line l;
    if (!PositionOn(lines_.front()) || !Take(false, l)) {
      Beep();
      return;
    }
    lines_.insert(lines_.begin(), l);
    if (static_cast<int>(lines_.size()) > kRows) lines_.pop_back();
  }

  void PageDown() {
    Line l;
    if (!PositionOn(lines_.back()) || !Take(true, l)) {
      if (bar_ + 1 == static_cast<int>(lines_.size())) Beep();
      bar_ = static_cast<int>(lines_.size()) - 1;
      return;
    }
    const int row = bar_;
    Fill(l, 0);
    bar_ = std::min(row, static_cast<int>(lines_.size()) - 1);
  }

  void PageUp() {
    Line l;
    if (!PositionOn(lines_.front()) || !Take(false, l)) {
      if (bar_ == 0) Beep();
      bar_ = 0;
      return;
    }
    const int row = bar_;
    Fill(l, kRows - 1);
    bar_ = std::min(row, static_cast<int>(lines_.size()) - 1);
  }

  // An empty value lies below every key: the first entry of the order.
  bool First(Line& line) {
    line.key = "";
    SearchInOrder(line.key, order_, line.record);
    if (!AccessOk) return false;
    GetEntry(line.record, line.entry);
    return true;
  }

  void Home() {
    Line l;
    if (First(l)) Fill(l, 0);
  }

  void End() {
    Line l;
    if (!First(l)) return;
    // Stepping back off the first entry clears the position; the next step back lands
    // on the last entry.
    PrevInOrder(order_, l.record, l.key);
    if (Take(false, l)) Fill(l, kRows - 1);
  }

  // The single-entry screen on the entry under the bar; the page then stands on the entry
  // that screen showed last, on the bar's row.
  bool Open() {
    const Line chosen = lines_[static_cast<size_t>(bar_)];
    if (!PositionOn(chosen)) return true;
    int32_t record = chosen.record;
    if (!ShowFoundEntries(order_, record)) {
      lines_.clear();
      return false;
    }
    Line here;
    if (!Current(here)) {
      lines_.clear();
      return false;
    }
    Fill(here, bar_);
    return true;
  }

  // The chain of the entry under the bar; moving its trigger there may move entries of
  // this page, so the page is filled again from the entry.
  bool ViewChain() {
    const Line chosen = lines_[static_cast<size_t>(bar_)];
    if (!ReadChainLink(chosen.entry)) {
      MessageBox("This entry isn't part of an AutoChain.");
      return true;
    }
    ShowChainOf(chosen.record);
    DocketEntry entry;
    GetEntry(chosen.record, entry);
    int32_t record = chosen.record;
    LocateEntry(entry, order_, record);
    Line here;
    if (!Current(here)) {
      lines_.clear();
      return false;
    }
    Fill(here, bar_);
    return true;
  }

  void Draw() const {
    PString<8> name;
    SearchOrderName(order_, name);
    DrawScreenTitle("Browsing by " + name.str());
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(2, 6, "Date     Time     Client             Matter         Att Action");
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
      const Line& line = lines_[static_cast<size_t>(i)];
      const std::string_view attorney = AttorneyOfLine(order_, line.key, line.entry);
      // Where one attorney's entries end and the next one's begin, a mark in the margin.
      if (order_ == 'A' && i > 0 &&
          attorney != AttorneyOfLine(order_, lines_[static_cast<size_t>(i - 1)].key,
                                     lines_[static_cast<size_t>(i - 1)].entry)) {
        SetColors(Color::kYellow, Color::kBlack);
        Crt::WriteAt(1, kFirstRow + i, std::string(1, kNextAttorneyMark));
      }
      std::string text = LineText(line.entry, attorney);
      text.resize(78, ' ');
      if (i == bar_)
        SetReverseColors(Color::kLightCyan, Color::kBlue);
      else
        SetColors(Color::kLightCyan, Color::kBlack);
      Crt::WriteAt(2, kFirstRow + i, text);
    }
    const struct {
      int col;
      std::string name;
      const char* word;
    } items[] = {{2, std::string{'\x18', '\x19'}, " Move"},
                 {11, "PgUp", "/"},
                 {16, "PgDn", " Page"},
                 {26, "Home", "/"},
                 {31, "End", " Ends"},
                 {40, std::string{'\x11', static_cast<char>(217)}, " Open"},
                 {50, "F1", " Help"},
                 {59, "V", " Chain"},
                 {72, "Esc", " Quit"}};
    SetColors(Color::kYellow, Color::kBlack);
    for (const auto& item : items) DrawKeyItem(item.col, kKeyBarRow, item.name, item.word);
  }

  char order_;
  std::vector<Line> lines_;
  int bar_ = 0;
};
}  // namespace

void BrowseModule() {
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::ClrScr();
  char order = 0;
  int32_t recordNumber = 0;
  if (!FindStartEntry(order, recordNumber)) return;
  Browser browser(order);
  browser.StartAtPosition();
  while (!browser.Empty() && browser.Answer()) {
  }
}
