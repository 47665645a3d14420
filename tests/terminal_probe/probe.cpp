// Draws a few known cells on the real terminal and writes each key it reads, so that a
// script driving a terminal can check what is shown and how keys are decoded. Q ends;
// P pauses a second and then counts the keys typed meanwhile, discarding them; C hides
// or shows the cursor.
//   terminal_probe [--block-hup] [file]
//     file         a stop request writes "stopped" there first, as a program closes its
//                  files before it ends
//     --block-hup  SIGHUP blocked, so that only the terminal itself shows it has gone
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "shared/platform/console.h"
#include "shared/platform/program.h"
#include "shared/terminal/terminal.h"

namespace {
void Put(int col, int row, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= Console::kCols; ++i)
    Con().PutCell(col + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attr);
}

// A frame in code page 437 characters: 201 205 187 186 200 188 double, 218 196 191 179
// 192 217 single.
void Box(int x1, int y1, int x2, int y2, bool dbl, uint8_t attr) {
  uint8_t tl = dbl ? 201 : 218, h = dbl ? 205 : 196, tr = dbl ? 187 : 191, v = dbl ? 186 : 179,
          bl = dbl ? 200 : 192, br = dbl ? 188 : 217;
  for (int x = x1 + 1; x < x2; ++x) {
    Con().PutCell(x, y1, h, attr);
    Con().PutCell(x, y2, h, attr);
  }
  for (int y = y1 + 1; y < y2; ++y) {
    Con().PutCell(x1, y, v, attr);
    Con().PutCell(x2, y, v, attr);
  }
  Con().PutCell(x1, y1, tl, attr);
  Con().PutCell(x2, y1, tr, attr);
  Con().PutCell(x1, y2, bl, attr);
  Con().PutCell(x2, y2, br, attr);
}
}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  if (arg < argc && std::strcmp(argv[arg], "--block-hup") == 0) {
    sigset_t hup;
    sigemptyset(&hup);
    sigaddset(&hup, SIGHUP);
    sigprocmask(SIG_BLOCK, &hup, nullptr);
    ++arg;
  }
  if (!StartTerminal()) return 1;
  if (arg < argc) {
    std::string path = argv[arg];
    SetStopHandler([path] {
      if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs("stopped\n", f);
        std::fclose(f);
      }
    });
  }
  Put(1, 1, "Terminal probe", 0x1E);  // yellow on blue
  Box(2, 3, 30, 6, true, 0x0F);
  Put(4, 4, "double", 0x4E);  // yellow on red
  Box(33, 3, 60, 6, false, 0x0A);
  Put(35, 4, "single", 0x8B);        // blinking light cyan
  Con().PutCell(80, 25, 219, 0x07);  // the bottom-right cell must not scroll the screen
  Con().SetCursorPos(5, 24);
  Con().SetCursorShape(Console::kCursorColor);

  for (int n = 1;; ++n) {
    uint8_t ch = Con().ReadKey();
    char line[40];
    if (ch == 0) {
      std::snprintf(line, sizeof line, "#%d ext=%d", n, Con().ReadKey());
    } else if (ch == 'p' || ch == 'P') {
      Con().Delay(1000);
      int typed = 0;
      for (; Con().KeyPressed(); ++typed)
        if (Con().ReadKey() == 0) Con().ReadKey();
      std::snprintf(line, sizeof line, "#%d ch=%d typed=%d", n, ch, typed);
    } else {
      std::snprintf(line, sizeof line, "#%d ch=%d", n, ch);
    }
    if (ch == 'c' || ch == 'C')
      Con().SetCursorShape(Con().CursorVisible() ? Console::kCursorHidden : Console::kCursorColor);
    int row = 8 + (n - 1) % 15;
    Put(1, row, std::string(line) + std::string(20, ' '), 0x07);
    if (ch == 'q' || ch == 'Q') EndProgram(0);
  }
}
