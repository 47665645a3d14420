// The PC's text screen and keyboard: a 4000-byte screen image (25 rows x 80 cells x
// (character, attribute)), the hardware cursor, keys delivered as a character or as 0
// followed by a scan code, the speaker and pauses. Backends decide how the image is shown
// and where keys come from.
#pragma once
#include <array>
#include <cstdint>
#include <deque>

class Console {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;
  static constexpr int kImageBytes = kCols * kRows * 2;
  // Cursor shapes in the video BIOS's CX form (start line high byte, end line low byte).
  static constexpr uint16_t kCursorHidden = 0x2000;
  static constexpr uint16_t kCursorColor = 0x0607;
  static constexpr uint16_t kCursorMono = 0x0C0D;

  Console();
  virtual ~Console() = default;

  // The screen memory itself: writes show at the next Present (done before every wait).
  uint8_t* Image() { return image_.data(); }
  const uint8_t* Image() const { return image_.data(); }
  uint8_t CharAt(int col, int row) const { return image_[Offset(col, row)]; }
  uint8_t AttrAt(int col, int row) const { return image_[Offset(col, row) + 1]; }
  void PutCell(int col, int row, uint8_t ch, uint8_t attr) {
    image_[Offset(col, row)] = ch;
    image_[Offset(col, row) + 1] = attr;
  }
  static int Offset(int col, int row) { return ((row - 1) * kCols + (col - 1)) * 2; }

  // Hardware cursor, 1-based screen column and row.
  void SetCursorPos(int col, int row);
  int CursorCol() const { return cursorCol_; }
  int CursorRow() const { return cursorRow_; }
  void SetCursorShape(uint16_t cx) { cursorShape_ = cx; }
  uint16_t CursorShape() const { return cursorShape_; }
  bool CursorVisible() const { return (cursorShape_ & 0x2000) == 0; }

  // Keyboard as the PC delivered it: an extended key arrives as 0, then its scan code.
  uint8_t ReadKey();
  bool KeyPressed();
  void FlushKeys();

  virtual void Bell() = 0;
  virtual void Tone(int hz, int ms) = 0;
  virtual void Delay(int ms) = 0;
  // Shows the current image; called before every wait for a key or a pause.
  virtual void Present() {}
  // Colours the display can show: 16 or 8 for colour, 2 or fewer for monochrome.
  virtual int ColorCount() const = 0;

 protected:
  struct Key {
    uint8_t ch;
    uint8_t scan;  // meaningful when ch == 0 and extended
    bool extended;
  };
  // Waits for the next keystroke.
  virtual Key WaitKey() = 0;
  // A keystroke is ready without waiting.
  virtual bool KeyReady() = 0;

 private:
  std::array<uint8_t, kImageBytes> image_{};
  int cursorCol_ = 1, cursorRow_ = 1;
  uint16_t cursorShape_ = kCursorColor;
  int pendingScan_ = -1;
};

// Runs each time ReadKey is about to wait for a keystroke (none: nothing): lets a program
// give up, while its user thinks, what it holds only while it works.
void SetKeyWaitHook(void (*hook)());

// The console every screen of the program draws on.
Console& Con();
void SetConsole(Console* console);
bool HaveConsole();
