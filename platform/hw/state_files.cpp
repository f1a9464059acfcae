// The board state files, read again only when another write moved their count.
#include "state_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "board_files.h"
#include "board_machine.h"

namespace winplat::hw::detail {
namespace {

// A write that lies within one page of the file is done by the kernel whole
// or not at all, even when the writer is killed in the middle of it.
constexpr std::size_t kPageBytes = 4096;

const char* NameOf(StateFile file) { return file == StateFile::Display ? "display.bin" : "frames.state"; }

bool WriteInPlace(StateFileCopy& copy, const std::filesystem::path& path, const char* data, std::size_t size,
                  std::size_t first, std::size_t end) {
  if (copy.fd < 0) {
    CountFileCall();
    copy.fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (copy.fd < 0) return false;
    // A file cut from outside is replaced whole instead.
    struct stat st {};
    if (::fstat(copy.fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != size) return false;
  }
  return WriteAt(copy.fd, first, data + first, end - first);
}

}  // namespace

KeptFile::~KeptFile() { Close(); }

void KeptFile::Close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool ReadStateFile(const BoardContext& board, StateFile file, void* data, std::size_t size, std::uint32_t magic) {
  MachineLock lock;
  const Board& b = TheBoard(board);
  StateFileCopy& copy = b.StateCopy(file);
  const std::uint64_t count = b.StateWrites(file);
  if (copy.count != count || copy.bytes.size() > size) {
    copy.Close();
    copy.bytes.resize(size);
    copy.bytes.resize(ReadFileAt(b.Folder() / NameOf(file), 0, copy.bytes.data(), size));
    copy.count = count;
  }
  if (copy.bytes.size() != size || size < sizeof magic || std::memcmp(copy.bytes.data(), &magic, sizeof magic) != 0) {
    return false;
  }
  std::memcpy(data, copy.bytes.data(), size);
  return true;
}

bool WriteStateFile(const BoardContext& board, StateFile file, const void* data, std::size_t size) {
  MachineLock lock;
  const Board& b = TheBoard(board);
  StateFileCopy& copy = b.StateCopy(file);
  std::uint64_t& count = b.StateWrites(file);
  const auto* bytes = static_cast<const char*>(data);
  const bool known = copy.count == count && copy.bytes.size() == size;
  if (known && std::memcmp(bytes, copy.bytes.data(), size) == 0) return true;
  const std::filesystem::path path = b.Folder() / NameOf(file);
  bool written = false;
  // The count moves before the file does: a writer killed in the middle has
  // moved it, and every reader reads the file again.
  ++count;
  if (known) {
    // The span of the bytes that changed against the file as it stands.
    std::size_t first = 0;
    while (bytes[first] == copy.bytes[first]) ++first;
    std::size_t end = size;
    while (bytes[end - 1] == copy.bytes[end - 1]) --end;
    if (first / kPageBytes == (end - 1) / kPageBytes) written = WriteInPlace(copy, path, bytes, size, first, end);
  }
  if (!written) {
    copy.Close();
    written = ReplaceFile(path, std::vector<char>(bytes, bytes + size));
  }
  const int why = errno;
  // A failed write leaves the file unknown: it is read again.
  copy.count = written ? count : ~0ull;
  copy.bytes.assign(bytes, bytes + size);
  errno = why;
  return written;
}

}  // namespace winplat::hw::detail
