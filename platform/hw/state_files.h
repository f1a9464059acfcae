#pragma once
// The board software's state files ("display.bin", "frames.state"), kept by
// each process between commands. A board counts the writes of each such file
// in its shared state, raised under the machine lock by every write; a process
// keeps a file's bytes with the count it read or wrote them at and reads the
// file again only when the count moved.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "winplat/hw/boards.h"

namespace winplat::hw::detail {

enum class StateFile : std::size_t { Display = 0, Frames = 1 };
constexpr std::size_t kStateFiles = 2;

// A board file this process keeps open between commands, good while the
// board's count of writes stands at `count`.
class KeptFile {
 public:
  KeptFile() = default;
  ~KeptFile();
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;
  void Close();

  std::uint64_t count = ~0ull;  // ~0: none
  int fd = -1;
};

// This process's copy of one state file of one board: the file's first bytes
// (as many as were asked for), from the count in `count`; the file is kept
// open while it is written in place.
class StateFileCopy : public KeptFile {
 public:
  std::vector<char> bytes;
};

// The frame file this process writes (a transfer's appends), kept open.
class KeptFrame : public KeptFile {
 public:
  std::int32_t number = 0;
  std::vector<char> header;  // its header as last read or written (empty: not known)
};

// The frame files by name with their sizes, as this process last listed or
// wrote them, good while the board's count of frame writes stands at `count`.
class FrameListing {
 public:
  std::uint64_t count = ~0ull;
  std::map<std::string, std::int64_t> sizes;
};

// The first `size` bytes of the state file when it holds them and begins with
// `magic`; false otherwise (a file missing, short or of another kind).
bool ReadStateFile(const BoardContext& board, StateFile file, void* data, std::size_t size, std::uint32_t magic);
// Writes the file's new contents (beginning with their magic). Only the bytes
// that changed go out: in place, in one write, when they lie within one page
// of a file that holds the whole state (a process killed meanwhile leaves the
// old or the new bytes), else the file is replaced whole. Nothing is written
// when nothing changed. False (errno telling why) when it could not be stored.
bool WriteStateFile(const BoardContext& board, StateFile file, const void* data, std::size_t size);

}  // namespace winplat::hw::detail
