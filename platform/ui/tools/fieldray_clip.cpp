// fieldray-clip: puts text on the clipboard of a machine root (FIELDRAY_ROOT),
// as another application hands a job over.
//   fieldray-clip TEXT      put TEXT (the arguments joined by blanks)
//   fieldray-clip -         put what standard input holds (one trailing line break dropped)
//   fieldray-clip --force TEXT... | -   put it even when it is over the job record limit
//   fieldray-clip --get     print the clipboard text
//   fieldray-clip --clear   empty the clipboard
//   fieldray-clip --version print the program's name and version
// Exit status: 0 done, 1 the clipboard is held open by another program, 2 usage
// (an unknown option, a word after an option), a text over the job record limit,
// or a machine root that cannot be made or written.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "winplat/clipboard.h"
#include "winplat/code_page.h"
#include "winplat/paths.h"

namespace {

constexpr const char* kUsage =
    "usage: fieldray-clip [--force] TEXT... | [--force] - | --get | --clear | --version | --help\n"
    "Puts TEXT (the arguments joined by blanks, or standard input for -) on the clipboard\n"
    "of the machine root named by FIELDRAY_ROOT (else ~/.local/share/fieldray/root), as\n"
    "another application hands a job over; a text over the job record limit of 65536 bytes\n"
    "is refused unless --force; --get prints it, --clear empties it; --version prints the\n"
    "program's name and version. Each of these options stands alone.\n"
    "Exit status: 0 done; 1 the clipboard is held open by another program; 2 usage (an\n"
    "unknown option, a word after an option), a text over the limit or a machine-root\n"
    "fault.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string first = argv[1];
  // --force stands first, before the text it puts.
  const bool force = first == "--force";
  int textFrom = 1;
  if (force) {
    if (argc < 3) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    textFrom = 2;
    first = argv[2];
  }
  const bool option = first == "--get" || first == "--clear" || first == "--help" || first == "-h" ||
                      first == "--version";
  if (first.size() > 1 && first[0] == '-' && (!option || force)) {
    std::fprintf(stderr, "fieldray-clip: unknown option %s\n%s", first.c_str(), kUsage);
    return 2;
  }
  // Only TEXT is words; an option (or - for standard input) stands alone.
  if (first[0] == '-' && argc > textFrom + 1) {
    std::fprintf(stderr, "fieldray-clip: surplus word %s\n%s", argv[textFrom + 1], kUsage);
    return 2;
  }
  if (first == "--help" || first == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (first == "--version") {
    std::puts("fieldray-clip " FIELDRAY_VERSION);
    return 0;
  }
  std::string rootError;
  if (!winplat::OpenMachineRoot(&rootError)) {
    std::fprintf(stderr, "%s\n", rootError.c_str());
    return 2;
  }
  if (first == "--get") {
    if (!winplat::OpenClipboard(0)) {
      std::fprintf(stderr, "fieldray-clip: the clipboard is held open by another program\n");
      return 1;
    }
    std::string text = winplat::GetClipboardText();
    winplat::CloseClipboard();
    std::cout << winplat::Utf8FromCodePage(text) << '\n';
    return 0;
  }
  bool ok = false;
  if (first == "--clear") {
    ok = winplat::ClearClipboard();
  } else {
    std::string text;
    if (first == "-") {
      text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
      if (!text.empty() && text.back() == '\n') text.pop_back();
      if (!text.empty() && text.back() == '\r') text.pop_back();
    } else {
      for (int i = textFrom; i < argc; ++i) {
        if (i > textFrom) text += ' ';
        text += argv[i];
      }
    }
    text = winplat::CodePageFromUtf8(text);
    // The program refuses a longer record unread: said here, where it is put.
    if (text.size() > winplat::MaxHandOffTextBytes && !force) {
      std::fprintf(stderr,
                   "fieldray-clip: a job record of %zu bytes is over the limit of %ju bytes; not put "
                   "(--force puts it)\n",
                   text.size(), static_cast<std::uintmax_t>(winplat::MaxHandOffTextBytes));
      return 2;
    }
    ok = winplat::SetClipboardText(text);
  }
  if (!ok) {
    // A clipboard that cannot be written is the machine root's fault, not another program's.
    if (std::string why = winplat::ClipboardWriteError(); !why.empty()) {
      std::fprintf(stderr, "Machine root %s: %s\n", winplat::MachineRoot().c_str(), why.c_str());
      return 2;
    }
    std::fprintf(stderr, "fieldray-clip: the clipboard is held open by another program\n");
    return 1;
  }
  return 0;
}
