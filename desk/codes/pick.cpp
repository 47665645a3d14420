// Typing a code and picking one from the scrolling list.
#include <string>

#include "desk/codes/codes.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {
// Asks for a code, either typed into a prompt or picked from a paged list of the code table.
// EnterCode owns the prompt window and hands over to PickCode when the list is wanted; PickCode
// keeps its place in a CodePage, which is loaded and repainted a page at a time. Results travel
// back through the code and key arguments, with Esc in key when nothing was chosen. After Enter
// the list window is still open, and the caller has to close it.
constexpr int kPageRows = 10;

// CodeTable is read from position 1, so the code in a row sits at top + row: with top at 10, row 3
// is position 13.
struct CodePage {
  CodeText codes[kPageRows];
  int shown = 0;
  int row = 1;
  int top = 0;  // table position of the first code shown, minus 1
};

// Each code is read through CodeBuffer, which replaces the record that was there. With 23 codes
// and top at 20, shown ends at 3 and the other rows stay blank.
void Load(CodePage& page) {
  page.shown = 0;
  for (CodeText& c : page.codes) c = "";
  for (int i = 1; i <= kPageRows && page.top + i <= CodeCount; ++i) {
    ReadCodePointer(CodeTable[page.top + i]);
    page.codes[i - 1] = CodeBuffer.Code;
    page.shown = i;
  }
}

void WriteRow(const CodePage& page, int row) {
  Crt::WriteAt(10, row + 3, " " + page.codes[row - 1].str() + " ");
}

// Clears all ten lines first, or a short page would leave codes of the previous one standing. The
// bar goes back to row 1 on each page change.
void Show(CodePage& page) {
  SetColors(Color::kBlue, Color::kCyan);
  for (int row = 4; row <= 13; ++row) {
    Crt::GotoXY(2, row);
    Crt::ClrEol();
  }
  for (int i = 1; i <= page.shown; ++i) WriteRow(page, i);
  SetReverseColors(Color::kYellow, Color::kRed);
  WriteRow(page, 1);
  SetBackgroundColor(Color::kCyan);
  page.row = 1;
}

// The caller has checked that row + d lies within 1 to shown. The old row is repainted plain
// before row changes, or two bars would show.
void MoveBar(CodePage& page, int d) {
  SetColors(Color::kBlue, Color::kCyan);
  WriteRow(page, page.row);
  page.row += d;
  SetReverseColors(Color::kYellow, Color::kRed);
  WriteRow(page, page.row);
}

void DrawListWindow() {
  DefineWindow(WindowSlot::kCodeList, 44, 6, 78, 23, kDoubleFrame, Color::kCyan, Color::kBlue);
  OpenWindow(WindowSlot::kCodeList);
  SetReverseColors(Color::kBlack, Color::kCyan);
  Crt::WriteAt(5, 2, " Client/Matter Codes ");
  SetReverseColors(Color::kRed, Color::kCyan);
  Crt::WriteAt(3, 15, std::string(" Home  End   PgUp  PgDn   ") + '\x18' + "  " + '\x19' + " ");
  Crt::GotoXY(3, 16);
  SetLetterColor(Color::kRed, false);
  Crt::Write(std::string{'\x11', static_cast<char>(217), ' '});
  SetLetterColor(Color::kBlue, false);
  Crt::Write("Select    ");
  SetLetterColor(Color::kRed, true);
  Crt::Write("Q");
  SetLetterColor(Color::kBlue, false);
  Crt::Write("uit    ");
  SetLetterColor(Color::kRed, true);
  Crt::Write("F1");
  SetLetterColor(Color::kBlue, false);
  Crt::Write(" Help ");
}
}  // namespace

void EnterCode(bool withList, uint8_t& key) {
  EnteredCode = "";
  DefineWindow(WindowSlot::kCodePrompt, 18, 18, 62, 22, kSingleFrame, Color::kBlue, Color::kWhite);
  OpenWindow(WindowSlot::kCodePrompt);
  bool promptOpen = true;
  Crt::WriteAt(2, 2, "Enter Client/Matter code:  ");
  SetColors(Color::kYellow, Color::kBlue);
  if (withList) Crt::WriteAt(13, 3, "F9  Code List");
  do {
    SetReverseColors(Color::kRed, Color::kCyan);
    const uint8_t savedContext = HelpContext;
    HelpContext = HelpTopic::kCodes;
    EditField(EnteredCode, kCodeLength, 29, 2,
              CharSet{FieldKey::Enter, FieldKey::F9, FieldKey::F10, FieldKey::Esc}, key);
    HelpContext = savedContext;
    if (key == FieldKey::Esc) {
      CloseWindow();
      return;
    }
    if (withList && (key == FieldKey::F9 || EnteredCode.empty())) {
      CloseWindow();
      promptOpen = false;
      PickCode(EnteredCode, key);
      // On Esc there is no list to close: PickCode has closed it or, with an empty table, never
      // opened it.
      if (key != FieldKey::Esc) CloseWindow();  // the list
    }
    if (key == FieldKey::Esc) {
      if (promptOpen) CloseWindow();
      return;
    }
    // A blank field without a list counts as Esc, which also ends the loop.
    if (EnteredCode.empty()) key = FieldKey::Esc;
  } while (EnteredCode.empty() && key != FieldKey::Esc);
  if (promptOpen) CloseWindow();
  EnteredCode = UpperCaseText(EnteredCode.view()).view();
}

void PickCode(CodeText& code, uint8_t& key) {
  if (CodeCount == 0) {
    MessageBox("Yo, cheesebrain.  I need some codes to edit.");
    key = KeyCode::Esc;
    return;
  }
  CodePage page;
  Load(page);
  DrawListWindow();
  Show(page);
  const CharSet accepted =
      CharSet{KeyCode::Down, KeyCode::Enter, KeyCode::F1,   KeyCode::Up, KeyCode::Home,
              KeyCode::End,  KeyCode::PgUp,  KeyCode::PgDn, KeyCode::Esc} +
      CharSet::Of("HQ");
  for (;;) {
    ReadChoice(accepted, key);
    // -1 means the page stays, since 0 is a real target: the first page.
    int newTop = -1;
    switch (key) {
      case KeyCode::Down:
        if (page.row < page.shown && page.row < kPageRows)
          MoveBar(page, 1);
        else
          Beep();
        break;
      case KeyCode::Up:
        if (page.row >= 2)
          MoveBar(page, -1);
        else
          Beep();
        break;
      case KeyCode::Home:
        if (page.top != 0)
          newTop = 0;
        else
          Beep();
        break;
      case KeyCode::End:
        if (CodeCount < kPageRows + 1 || page.top == CodeCount - kPageRows)
          Beep();
        else
          newTop = CodeCount - kPageRows;
        break;
      case KeyCode::PgUp:
        if (page.top != 0)
          newTop = page.top < kPageRows + 1 ? 0 : page.top - kPageRows;
        else
          Beep();
        break;
      case KeyCode::PgDn:
        if (page.top + kPageRows >= CodeCount)
          Beep();
        else
          newTop = page.top + kPageRows;
        break;
      case KeyCode::F1:
      case 'H':
        CallHelp(HelpPage::kCodeList);
        break;
      case KeyCode::Esc:
      case 'Q':
        CloseWindow();
        key = FieldKey::Esc;
        return;
      case KeyCode::Enter:
        SelectedIndex = static_cast<int16_t>(page.top + page.row);
        // CodeBuffer need not hold the chosen code, as Load left the last one of the page there,
        // so it is read again.
        ReadCodePointer(CodeTable[SelectedIndex]);
        code = CodeBuffer.Code;
        return;
      default:
        break;
    }
    if (newTop >= 0) {
      page.top = newTop;
      Load(page);
      Show(page);
    }
  }
}
