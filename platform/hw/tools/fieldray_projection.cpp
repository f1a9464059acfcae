// fieldray-projection OUT.png [SIZE] [BOARD]: saves a picture of what a board of
// the machine root (FIELDRAY_ROOT, else the user's default) projects now;
// with --window it shows that picture live.
#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "winplat/display.h"
#include "winplat/hw/boards.h"
#include "winplat/hw/projection.h"
#include "winplat/paths.h"
#include "winplat/picture.h"

namespace {

constexpr const char* kUsage =
    "usage: fieldray-projection OUT.png [SIZE] [BOARD]\n"
    "       fieldray-projection --window [SIZE] [BOARD]\n"
    "       fieldray-projection --version | --help\n"
    "Saves a SIZE x SIZE picture (default 512) of what board BOARD (default 0) of the\n"
    "machine root named by FIELDRAY_ROOT (else ~/.local/share/fieldray/root) projects now.\n"
    "With --window it shows that picture live in a window on the display instead,\n"
    "until the window is closed (beside the operator program's main window where the\n"
    "screen has room). --version prints the program's name and version.\n"
    "Exit status: 0 saved; 1 no such board, or the picture could not be made; 2 usage\n"
    "(an unknown option, a surplus word, a SIZE or BOARD that is no number of its range),\n"
    "a machine-root fault or the display lost.\n";

// The live view: the same picture in a window, drawn again when it changes.
int ShowLive(int size, int board) {
  std::string error;
  if (!winplat::OpenDisplay(&error)) {
    std::fprintf(stderr, "fieldray-projection: --window needs a display: %s\n", error.c_str());
    return 2;
  }
  winplat::SetDisplayLostHandler([](const std::string& name) {
    std::fprintf(stderr, "fieldray-projection: display %s lost\n", name.c_str());
  });
  auto hasBoards = [] {
    std::error_code ec;
    return std::filesystem::is_directory(winplat::MachineRoot() / "hw", ec);
  };
  auto picture = [=] {
    winplat::Picture p = hasBoards() ? winplat::hw::ProjectionPicture(board, size) : winplat::Picture{};
    // A root whose boards never ran: a dark picture until they do.
    if (p.width == 0) p = {size, size, std::vector<winplat::COLORREF>(static_cast<std::size_t>(size) * size, 0)};
    return p;
  };
  // The window sleeps until the board's files change; each look then reads
  // the board (the machine lock held for the read only) and the picture is
  // drawn again only when what it is drawn from changed.
  auto watch = std::make_shared<winplat::hw::ProjectionWatch>(board);
  auto seen = std::make_shared<std::uint64_t>(0);
  bool open = true;
  winplat::PictureWindow window;
  window.title = "Fieldray projection - board " + std::to_string(board);
  window.width = size;
  window.height = size;
  window.wake = watch->Descriptor();
  window.changed = [=] {
    watch->Take();
    std::uint64_t now = hasBoards() ? winplat::hw::ProjectionSignature(board) : 0;
    if (now == *seen) return false;
    *seen = now;
    return true;
  };
  window.draw = [=] { return picture(); };
  window.closed = [&open] { open = false; };
  if (!winplat::ShowPictureWindow(std::move(window))) {
    std::fprintf(stderr, "fieldray-projection: --window needs a display: no window could be made\n");
    winplat::CloseDisplay();
    return 2;
  }
  winplat::RunPictureWindows([&open] { return open; });
  winplat::CloseDisplay();
  return 0;
}

// A whole number from `least` to `most` written as `text` and nothing else;
// one beyond them, however many digits it has, is none.
bool InRange(std::string_view text, int least, int most, int* value) {
  long long v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (error != std::errc() || end != text.data() + text.size() || v < least || v > most) return false;
  *value = static_cast<int>(v);
  return true;
}

// The boards a machine has, in words.
std::string BoardsThere(std::size_t count) {
  if (count == 0) return "it has none";
  if (count == 1) return "its board is 0";
  if (count == 2) return "its boards are 0 and 1";
  return "its boards are 0 to " + std::to_string(count - 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string first = argv[1];
  const bool help = first == "--help" || first == "-h", version = first == "--version";
  const bool live = first == "--window";
  if (first.size() > 1 && first[0] == '-' && !help && !version && !live) {
    std::fprintf(stderr, "fieldray-projection: unknown option %s\n%s", first.c_str(), kUsage);
    return 2;
  }
  // --help and --version stand alone; a picture or --window takes SIZE and BOARD.
  if (const int words = help || version ? 2 : 4; argc > words) {
    std::fprintf(stderr, "fieldray-projection: surplus word %s\n%s", argv[words], kUsage);
    return 2;
  }
  if (help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (version) {
    std::puts("fieldray-projection " FIELDRAY_VERSION);
    return 0;
  }
  int size = 512, board = 0;
  if (argc > 2 && !InRange(argv[2], 8, 4096, &size)) {
    std::fprintf(stderr, "fieldray-projection: SIZE must be a number from 8 to 4096\n");
    return 2;
  }
  if (argc > 3 && !InRange(argv[3], 0, INT_MAX, &board)) {
    std::fprintf(stderr, "fieldray-projection: BOARD must be a board number from 0\n");
    return 2;
  }
  // The boards are looked at: their state is opened for reading only.
  winplat::hw::LookAtBoardsOnly();
  std::string error;
  if (!winplat::OpenExistingMachineRoot(&error)) {  // looked at, never made or filled
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  // A board the machine's configuration does not name is refused, before any
  // window opens or picture is made.
  if (const std::size_t boards = winplat::hw::CurrentBoards().boards.size();
      static_cast<std::size_t>(board) >= boards) {
    std::fprintf(stderr, "fieldray-projection: no board %d on this machine: %s\n", board, BoardsThere(boards).c_str());
    return 1;
  }
  if (live) return ShowLive(size, board);
  // A root whose boards never ran has nothing to project: a dark picture,
  // and nothing made under the root.
  std::error_code ec;
  if (!std::filesystem::is_directory(winplat::MachineRoot() / "hw", ec)) {
    winplat::Picture dark{size, size, std::vector<winplat::COLORREF>(static_cast<std::size_t>(size) * size, 0)};
    if (!winplat::SavePicturePng(dark, argv[1], &error)) {
      std::fprintf(stderr, "fieldray-projection: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (!winplat::hw::SaveProjectionPng(argv[1], board, size, &error)) {
    std::fprintf(stderr, "fieldray-projection: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
