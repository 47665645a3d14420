// The ncursesw backend of the console: shows the 4000-byte image, reads the keyboard
// byte by byte from standard input and decodes it into PC keys.
#include "shared/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <exception>
#include <string>

#include "shared/platform/console.h"
#include "shared/platform/cp437.h"
#include "shared/platform/keys.h"
#include "shared/platform/program.h"
#include "shared/terminal/cell_look.h"
#include "shared/terminal/key_decoder.h"

namespace {
using SteadyClock = std::chrono::steady_clock;

// How long an Esc waits for the rest of a sequence; terminals send a key's sequence in
// one write, so a person's next key comes far later.
constexpr int kEscWaitMs = 25;
// No wait blocks longer than this without looking for stop requests and resizes.
constexpr int kSliceMs = 100;
// How long a terminal asked to grow may take to answer.
constexpr int kResizeAnswerMs = 300;

volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gContinued = 0;
extern "C" void OnResize(int) {
  gResized = 1;
}
extern "C" void OnContinue(int) {
  gContinued = 1;
}
extern "C" void OnStopSignal(int) {
  RequestStop();
}

// Signals whose default is to end the program: each is a stop request, served as Q is.
const int kStopSignals[] = {
    SIGINT,    SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
    SIGPIPE,   SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Signals of a program that cannot go on: the terminal is put back, then the signal takes
// its default course (a core dump where the system keeps one).
const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// What the fault handler sends and sets; prepared at start, since a handler may only
// write and set modes.
char gLeaveBytes[256];
size_t gLeaveLength = 0;
termios gShellModes{};
volatile std::sig_atomic_t gHaveShellModes = 0;

extern "C" void OnFaultSignal(int sig) {
  if (gLeaveLength) {
    ssize_t ignored = write(STDOUT_FILENO, gLeaveBytes, gLeaveLength);
    (void)ignored;
  }
  if (gHaveShellModes) tcsetattr(STDIN_FILENO, TCSANOW, &gShellModes);
  // The handler was reset on entry: raised again, the signal ends the program.
  raise(sig);
}

void AddLeaveBytes(const char* capability) {
  const char* s = tigetstr(const_cast<char*>(capability));
  if (!s || s == reinterpret_cast<char*>(-1)) return;
  size_t n = std::strlen(s);
  if (gLeaveLength + n > sizeof gLeaveBytes) return;
  std::memcpy(gLeaveBytes + gLeaveLength, s, n);
  gLeaveLength += n;
}

int MsSince(SteadyClock::time_point t) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - t).count());
}

long NarrowToUnicode(uint8_t byte) {
  wint_t w = btowc(byte);
  return w == WEOF ? -1 : static_cast<long>(w);
}

class TerminalConsole : public Console {
 public:
  bool Start();
  void Stop();
  bool Running() const { return running_; }

  void Bell() override;
  void Tone(int hz, int ms) override;
  void Delay(int ms) override;
  void Present() override;
  int ColorCount() const override { return colorCount_; }

 protected:
  Key WaitKey() override;
  bool KeyReady() override;

 private:
  void InstallSignals();
  void RestoreSignals();
  void SetUpColors();
  void ReadInput(int timeoutMs);
  void Collect();
  void Gone();
  void ServeEvents();
  void ApplySize();
  void Repaint();
  void AskToGrow();
  bool LargeEnough() const;
  void ShowTooSmall();
  void DrawCell(int index);

  SCREEN* screen_ = nullptr;
  bool running_ = false;
  bool gone_ = false;
  ColorDepth depth_ = ColorDepth::kMono;
  int palette_ = 8;
  int colorCount_ = 0;
  std::array<wchar_t, 256> glyph_{};
  KeyDecoder decoder_;
  std::deque<TermKey> ready_;
  SteadyClock::time_point lastByte_{};
  std::array<uint8_t, kImageBytes> shown_{};
  bool shownValid_ = false;
  int tooSmallShownFor_ = -1;  // the size the message was drawn for, rows * 1000 + cols
  using SigAction = struct sigaction;
  SigAction oldStop_[std::size(kStopSignals)]{}, oldFault_[std::size(kFaultSignals)]{};
  SigAction oldWinch_{}, oldCont_{};
};

bool TerminalConsole::Start() {
  const char* me = program_invocation_short_name;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr,
                 "%s: this program runs in a terminal: standard input and output "
                 "must both be a terminal.\n",
                 me);
    return false;
  }
  // Only the character type: numbers must keep printing the same everywhere.
  std::setlocale(LC_CTYPE, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  termios shell{};
  tcgetattr(STDIN_FILENO, &shell);
  gShellModes = shell;
  gHaveShellModes = 1;
  KeyDecoder::Options keys;
  keys.utf8 = utf8;
  keys.delIsBackspace = shell.c_cc[VERASE] != Ascii::Backspace;
  keys.narrowToUnicode = utf8 ? nullptr : NarrowToUnicode;
  decoder_ = KeyDecoder(keys);
  ready_.clear();

  // Before the library starts, so that it leaves these signals to us.
  InstallSignals();
  // The size the terminal reports, over LINES and COLUMNS left in the environment.
  use_tioctl(TRUE);
  screen_ = newterm(nullptr, stdout, stdin);
  if (!screen_) {
    RestoreSignals();
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "%s: cannot use this terminal (TERM=%s).\n", me, term ? term : "");
    return false;
  }
  set_term(screen_);
  // A terminal that cannot place its cursor cannot show a screen.
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (!cup || cup == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    RestoreSignals();
    const char* term = std::getenv("TERM");
    std::fprintf(stderr,
                 "%s: this terminal (TERM=%s) cannot place the cursor; a full-screen "
                 "terminal is needed.\n",
                 me, term ? term : "");
    return false;
  }
  // Attributes off, the cursor shown, the ordinary screen back: what a fault leaves.
  gLeaveLength = 0;
  AddLeaveBytes("sgr0");
  AddLeaveBytes("cnorm");
  AddLeaveBytes("rmcup");
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // sequences are decoded here, with every form terminals send
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  idlok(stdscr, FALSE);
  // Every byte as typed: no flow control (Ctrl-S, Ctrl-Q), no signals (Ctrl-C, Ctrl-Z),
  // no CR/LF translation.
  termios prog{};
  if (tcgetattr(STDIN_FILENO, &prog) == 0) {
    prog.c_iflag &= ~(ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF);
    prog.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
    prog.c_cc[VMIN] = 1;
    prog.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &prog);
    def_prog_mode();
  }

  for (int i = 0; i < 256; ++i) {
    char32_t u = Cp437ToUnicode(static_cast<uint8_t>(i));
    bool showable = utf8 && wcwidth(static_cast<wchar_t>(u)) == 1;
    glyph_[i] = showable ? static_cast<wchar_t>(u)
                         : static_cast<wchar_t>(Cp437ToAscii(static_cast<uint8_t>(i)));
  }
  SetUpColors();

  running_ = true;
  gone_ = false;
  shownValid_ = false;
  tooSmallShownFor_ = -1;
  gResized = 0;
  gContinued = 0;
  if (!LargeEnough()) AskToGrow();
  Present();
  return true;
}

void TerminalConsole::SetUpColors() {
  int reported = tigetnum(const_cast<char*>("colors"));
  colorCount_ = reported > 0 ? std::min(reported, 16) : 0;
  const char* noColor = std::getenv("NO_COLOR");
  depth_ = ColorDepth::kMono;
  if ((noColor && *noColor) || !has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 128) {
    depth_ = ColorDepth::kSixteen;
    palette_ = 16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    depth_ = ColorDepth::kEight;
    palette_ = 8;
  } else {
    return;
  }
  // Pair 0 is light grey on black, whatever the terminal's own default colours are.
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < palette_; ++fg) {
      int pair = PairOf(fg, bg, palette_);
      if (pair != 0)
        init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
    }
}

void TerminalConsole::InstallSignals() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  // Restarted, so that reads and writes elsewhere (a printer pipe) do not fail with
  // EINTR; the waits here poll, which a signal always ends at once.
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = OnStopSignal;
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
    sigaction(kStopSignals[i], &sa, &oldStop_[i]);
  struct sigaction fault {};
  sigemptyset(&fault.sa_mask);
  fault.sa_flags = SA_RESETHAND | SA_NODEFER;
  fault.sa_handler = OnFaultSignal;
  for (size_t i = 0; i < std::size(kFaultSignals); ++i)
    sigaction(kFaultSignals[i], &fault, &oldFault_[i]);
  sa.sa_handler = OnResize;
  sigaction(SIGWINCH, &sa, &oldWinch_);
  sa.sa_handler = OnContinue;
  sigaction(SIGCONT, &sa, &oldCont_);
}

void TerminalConsole::RestoreSignals() {
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
    sigaction(kStopSignals[i], &oldStop_[i], nullptr);
  for (size_t i = 0; i < std::size(kFaultSignals); ++i)
    sigaction(kFaultSignals[i], &oldFault_[i], nullptr);
  gHaveShellModes = 0;
  gLeaveLength = 0;
  sigaction(SIGWINCH, &oldWinch_, nullptr);
  sigaction(SIGCONT, &oldCont_, nullptr);
}

void TerminalConsole::Stop() {
  if (!running_) return;
  running_ = false;
  if (!gone_) curs_set(1);
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  RestoreSignals();
}

bool TerminalConsole::LargeEnough() const {
  int rows, cols;
  getmaxyx(stdscr, rows, cols);
  return rows >= kRows && cols >= kCols;
}

// The xterm window operation "resize to rows; columns"; terminals that do not take it
// ignore it. Never shrinks a dimension that is already large enough.
void TerminalConsole::AskToGrow() {
  int rows, cols;
  getmaxyx(stdscr, rows, cols);
  char request[32];
  int n = std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", std::max(rows, +kRows),
                        std::max(cols, +kCols));
  fflush(stdout);
  if (write(STDOUT_FILENO, request, static_cast<size_t>(n)) != n) return;
  auto asked = SteadyClock::now();
  while (MsSince(asked) < kResizeAnswerMs) {
    poll(nullptr, 0, 20);
    if (gResized) {
      gResized = 0;
      ApplySize();
      if (LargeEnough()) return;
    }
  }
}

void TerminalConsole::ApplySize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  Repaint();
}

void TerminalConsole::Repaint() {
  if (!running_) return;
  clearok(curscr, TRUE);
  werase(stdscr);
  shownValid_ = false;
  tooSmallShownFor_ = -1;
  Present();
}

void TerminalConsole::ShowTooSmall() {
  int rows, cols;
  getmaxyx(stdscr, rows, cols);
  if (tooSmallShownFor_ == rows * 1000 + cols) return;
  tooSmallShownFor_ = rows * 1000 + cols;
  shownValid_ = false;
  werase(stdscr);
  char text[256];
  std::snprintf(text, sizeof text,
                "This program needs a terminal of at least 80 columns and 25 rows; this one "
                "has %d columns and %d rows. Please make the window larger. Ctrl-C ends the "
                "program.",
                cols, rows);
  // Word-wrapped to the width there is.
  std::string line, word;
  int row = 0;
  auto flushLine = [&] {
    if (row < rows) mvwaddnstr(stdscr, row, 0, line.c_str(), cols);
    ++row;
    line.clear();
  };
  for (const char* p = text;; ++p) {
    if (*p == ' ' || *p == '\0') {
      if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > cols) flushLine();
      if (!line.empty()) line += ' ';
      line += word;
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
  if (!line.empty()) flushLine();
  curs_set(0);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalConsole::DrawCell(int index) {
  const uint8_t* image = Image();
  uint8_t ch = image[index * 2];
  CellLook look = LookOf(image[index * 2 + 1], depth_);
  attr_t attrs = A_NORMAL;
  if (look.bold) attrs |= A_BOLD;
  if (look.blink) attrs |= A_BLINK;
  if (look.reverse) attrs |= A_REVERSE;
  if (look.underline) attrs |= A_UNDERLINE;
  short pair =
      depth_ == ColorDepth::kMono ? 0 : static_cast<short>(PairOf(look.fg, look.bg, palette_));
  wchar_t text[2] = {look.blank ? L' ' : glyph_[ch], L'\0'};
  cchar_t cell;
  setcchar(&cell, text, attrs, pair, nullptr);
  // At the bottom-right corner this answers ERR, the cell being written all the same;
  // the library paints that corner without scrolling the terminal.
  mvwadd_wch(stdscr, index / kCols, index % kCols, &cell);
}

void TerminalConsole::Present() {
  if (!running_ || gone_) return;
  if (!LargeEnough()) {
    ShowTooSmall();
    return;
  }
  if (tooSmallShownFor_ >= 0) {
    werase(stdscr);
    tooSmallShownFor_ = -1;
    shownValid_ = false;
  }
  const uint8_t* image = Image();
  for (int i = 0; i < kCols * kRows; ++i) {
    if (shownValid_ && image[i * 2] == shown_[i * 2] && image[i * 2 + 1] == shown_[i * 2 + 1])
      continue;
    DrawCell(i);
  }
  std::copy(image, image + kImageBytes, shown_.begin());
  shownValid_ = true;

  uint16_t shape = CursorShape();
  if (CursorVisible()) {
    int start = (shape >> 8) & 0x1F, end = shape & 0x1F;
    curs_set(start <= end / 2 ? 2 : 1);  // a block cursor is the very visible one
    wmove(stdscr, CursorRow() - 1, CursorCol() - 1);
  } else {
    curs_set(0);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalConsole::Gone() {
  gone_ = true;
  RequestStop();
}

void TerminalConsole::Collect() {
  while (auto k = decoder_.Next()) {
    if (k->kind == TermKey::kRefused) {
      Bell();
    } else {
      ready_.push_back(*k);
    }
  }
}

void TerminalConsole::ReadInput(int timeoutMs) {
  if (gone_) {
    RequestStop();
    return;
  }
  if (decoder_.Holding()) {
    int left = kEscWaitMs - MsSince(lastByte_);
    if (left <= 0) {
      decoder_.Timeout();
      Collect();
      return;
    }
    timeoutMs = std::min(timeoutMs, left);
  }
  pollfd p{STDIN_FILENO, POLLIN, 0};
  int r = poll(&p, 1, timeoutMs);
  if (r < 0) {
    if (errno != EINTR) Gone();
  } else if (r > 0) {
    if (p.revents & POLLIN) {
      uint8_t buf[256];
      ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
      if (n > 0) {
        for (ssize_t i = 0; i < n; ++i) decoder_.Feed(buf[i]);
        lastByte_ = SteadyClock::now();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        Gone();
      }
    } else if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      Gone();
    }
  } else if (decoder_.Holding() && MsSince(lastByte_) >= kEscWaitMs) {
    decoder_.Timeout();
  }
  Collect();
}

void TerminalConsole::ServeEvents() {
  if (gResized) {
    gResized = 0;
    ApplySize();
  }
  if (gContinued) {
    // Back from a stop by job control: the shell may have changed the terminal's modes.
    gContinued = 0;
    reset_prog_mode();
    Repaint();
  }
  ServeStopRequest();
  ServeIdleWatch();
}

Console::Key TerminalConsole::WaitKey() {
  for (;;) {
    ServeEvents();
    if (!LargeEnough()) {
      ShowTooSmall();
      // Keys typed at the message go nowhere, except the way out.
      for (const TermKey& k : ready_)
        if (k.kind == TermKey::kChar && k.code == 3) RequestStop();
      ready_.clear();
    } else if (!ready_.empty()) {
      TermKey k = ready_.front();
      ready_.pop_front();
      if (k.kind == TermKey::kExtended) return Key{0, k.code, true};
      return Key{k.code, 0, false};
    }
    ReadInput(kSliceMs);
  }
}

bool TerminalConsole::KeyReady() {
  if (!running_) return false;
  ServeEvents();
  ReadInput(0);
  // An Esc just typed is a key once it is known whether more follows.
  while (decoder_.Holding() && !gone_) ReadInput(kEscWaitMs);
  return !ready_.empty() && LargeEnough();
}

void TerminalConsole::Bell() {
  if (running_ && !gone_) beep();
}

// No speaker on a terminal: the bell stands in for the tone, and its length is kept.
void TerminalConsole::Tone(int /*hz*/, int ms) {
  Bell();
  Delay(ms);
}

void TerminalConsole::Delay(int ms) {
  Present();
  auto start = SteadyClock::now();
  for (;;) {
    ServeEvents();
    int left = ms - MsSince(start);
    if (left <= 0) return;
    // Keys typed meanwhile are read as they come, so that an Esc and the key after it
    // stay two keys.
    ReadInput(std::min(left, kSliceMs));
  }
}

TerminalConsole* gTerminal = nullptr;
std::terminate_handler gPreviousTerminate = nullptr;
}  // namespace

bool StartTerminal() {
  if (gTerminal && gTerminal->Running()) return true;
  if (!gTerminal) gTerminal = new TerminalConsole;  // lives to the very end of the program
  if (!gTerminal->Start()) return false;
  SetConsole(gTerminal);
  AddExitHook(StopTerminal);
  static bool once = [] {
    std::atexit(StopTerminal);
    gPreviousTerminate = std::set_terminate([] {
      StopTerminal();
      if (gPreviousTerminate) gPreviousTerminate();
      std::abort();
    });
    return true;
  }();
  (void)once;
  return true;
}

void StopTerminal() {
  if (!gTerminal || !gTerminal->Running()) return;
  gTerminal->Stop();
  if (HaveConsole() && &Con() == gTerminal) SetConsole(nullptr);
}
