// The clipboard file's format records over any bytes: the size of the text
// found without reading any format's data never faults, never exceeds the
// file, and agrees with what a whole read of the file gives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz_root.h"
#include "winplat/clipboard.h"
#include "winplat/paths.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::UseOwnMachineRoot("clipboard");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = winplat::MachineRoot() / "clipboard.dat";
  if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  if (!winplat::OpenClipboard(0)) return 0;
  const std::optional<std::uintmax_t> textSize = winplat::GetClipboardDataSize(winplat::CF_TEXT);
  const bool sizeDamaged = winplat::ClipboardDamaged();
  (void)winplat::GetClipboardDataSize(winplat::CF_ENHMETAFILE);
  const std::optional<std::string> text = winplat::GetClipboardData(winplat::CF_TEXT);
  const bool readDamaged = winplat::ClipboardDamaged();
  winplat::CloseClipboard();
  if (textSize && *textSize > size) {
    std::fprintf(stderr, "text of %ju bytes in a file of %zu\n", *textSize, size);
    std::abort();
  }
  // The records alone tell what a whole read tells: damage, and the text's size.
  if (sizeDamaged != readDamaged || textSize.has_value() != text.has_value() || (text && *textSize != text->size())) {
    std::fprintf(stderr, "the records say %s %ju, the read %s %zu\n", sizeDamaged ? "damaged" : "sound",
                 textSize.value_or(0), readDamaged ? "damaged" : "sound", text ? text->size() : 0);
    std::abort();
  }
  return 0;
}
