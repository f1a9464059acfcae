// The board's frame files, its frame state file and the working-scale maps.
#include "frame_store.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include "board_files.h"
#include "board_machine.h"
#include "state_files.h"

namespace winplat::hw::detail {
namespace {

constexpr char kFrameMagic[4] = {'V', 'X', 'F', 'M'};
constexpr std::uint32_t kStateFileMagic = 0x56584653;  // "VXFS"

// Made by the first frame written into it.
std::filesystem::path FramesFolder(const BoardContext& board) { return board.Folder() / "frames"; }

std::string FrameName(std::int32_t number) { return std::to_string(number) + ".frm"; }

std::filesystem::path FramePath(const BoardContext& board, std::int32_t number) {
  return FramesFolder(board) / FrameName(number);
}

std::int16_t Saturate16(long double value) {
  if (std::isnan(value)) return 0;
  if (value >= 32767.0L) return 32767;
  if (value <= -32768.0L) return -32768;
  return static_cast<std::int16_t>(value);
}

// The linear map from (a0..a1) onto (b0..b1), rounded to nearest, halves to even.
std::int16_t MapLinear(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1, std::int64_t value) {
  if (a1 == a0 || b1 == b0) return Saturate16(static_cast<long double>(value));
  long double t = static_cast<long double>(value - a0) * static_cast<long double>(b1 - b0) /
                  static_cast<long double>(a1 - a0);
  return Saturate16(static_cast<long double>(b0) + std::nearbyint(t));
}

template <typename T>
void Put(std::vector<char>& out, T value) {
  const char* p = reinterpret_cast<const char*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

template <typename T>
T Get(const std::vector<char>& in, std::size_t offset) {
  T value{};
  if (offset + sizeof value <= in.size()) std::memcpy(&value, in.data() + offset, sizeof value);
  return value;
}

std::vector<char> ReadAll(const std::filesystem::path& path, bool& ok) {
  std::vector<char> bytes;
  ok = ReadWholeFile(path, bytes);
  return bytes;
}

void WriteAll(const std::filesystem::path& path, const std::vector<char>& bytes) { ReplaceFile(path, bytes); }

void EncodePoints(std::vector<char>& out, const std::vector<StoredPoint>& points, std::size_t from) {
  for (std::size_t i = from; i < points.size(); ++i) {
    const StoredPoint& p = points[i];
    for (std::int16_t v : {p.x, p.y, p.z, p.f}) Put(out, v);
    Put(out, p.colour);
    for (std::int16_t v : {p.v5, p.v6, p.v7, p.v8}) Put(out, v);
  }
}

std::vector<char> EncodeFrame(const StoredFrame& frame) {
  std::vector<char> out;
  out.reserve(FrameCost(frame.points.size()));
  out.insert(out.end(), kFrameMagic, kFrameMagic + 4);
  Put(out, frame.flags);
  Put(out, frame.value);
  Put(out, static_cast<std::uint32_t>(frame.points.size()));
  out.insert(out.end(), frame.name.begin(), frame.name.end());
  EncodePoints(out, frame.points, 0);
  return out;
}

// A damaged frame file reads as far as it is whole.
StoredFrame DecodeFrame(const std::vector<char>& in) {
  StoredFrame frame;
  if (in.size() < kFrameHeaderBytes || std::memcmp(in.data(), kFrameMagic, 4) != 0) return frame;
  frame.exists = true;
  frame.flags = Get<std::uint16_t>(in, 4);
  frame.value = Get<std::int16_t>(in, 6);
  std::size_t count = Get<std::uint32_t>(in, 8);
  std::memcpy(frame.name.data(), in.data() + 12, 24);
  count = std::min(count, (in.size() - kFrameHeaderBytes) / kStoredPointBytes);
  frame.points.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = kFrameHeaderBytes + i * kStoredPointBytes;
    StoredPoint& p = frame.points[i];
    p.x = Get<std::int16_t>(in, at);
    p.y = Get<std::int16_t>(in, at + 2);
    p.z = Get<std::int16_t>(in, at + 4);
    p.f = Get<std::int16_t>(in, at + 6);
    p.colour = Get<std::uint32_t>(in, at + 8);
    p.v5 = Get<std::int16_t>(in, at + 12);
    p.v6 = Get<std::int16_t>(in, at + 14);
    p.v7 = Get<std::int16_t>(in, at + 16);
    p.v8 = Get<std::int16_t>(in, at + 18);
  }
  return frame;
}

// The frame file this process keeps open, when it is frame `number` and no
// frame file changed since this process last wrote it; else null.
KeptFrame* KeptOpen(const Board& board, std::int32_t number) {
  KeptFrame& kept = board.FrameFile();
  if (kept.fd < 0 || kept.number != number || kept.count != board.FrameWrites()) return nullptr;
  return &kept;
}

// Raises the board's count of frame file writes, before frame `number`
// changes to `size` bytes (-1: removed; every frame when `number` is -1): a
// writer killed midway has moved it. An append (`appending`) grows the file
// to at least `size` through the file kept open. The kept file and the
// listing stay good when they were: they follow the change.
void FrameChanging(const Board& board, std::int32_t number, std::int64_t size, bool appending = false) {
  KeptFrame& kept = board.FrameFile();
  FrameListing& listing = board.Listing();
  const std::uint64_t before = board.FrameWrites()++;
  if (kept.fd >= 0 && kept.count == before && (appending || (number >= 0 && kept.number != number))) {
    kept.count = before + 1;
  } else {
    kept.Close();
  }
  if (listing.count != before) return;
  listing.count = before + 1;
  if (number < 0) {
    listing.sizes.clear();
  } else if (size < 0) {
    listing.sizes.erase(FrameName(number));
  } else {
    std::int64_t& stored = listing.sizes[FrameName(number)];
    stored = appending ? std::max(stored, size) : size;
  }
}

// A frame file change that failed: the file is not known any more.
void FrameChangeFailed(const Board& board) {
  board.FrameFile().Close();
  board.Listing().count = ~0ull;
}

// The frame files by name with their sizes, listed again only when a frame
// file changed since this process last listed or wrote them.
const std::map<std::string, std::int64_t>& FrameFiles(const Board& board) {
  MachineLock lock;
  FrameListing& listing = board.Listing();
  if (listing.count != board.FrameWrites()) {
    listing.sizes.clear();
    std::error_code ec;
    CountFileCall();
    for (const auto& entry : std::filesystem::directory_iterator(FramesFolder(board), ec)) {
      if (entry.path().extension() != ".frm") continue;
      CountFileCall();
      std::error_code sizeError;
      const auto size = entry.file_size(sizeError);
      if (!sizeError) listing.sizes[entry.path().filename().string()] = static_cast<std::int64_t>(size);
    }
    listing.count = board.FrameWrites();
  }
  return listing.sizes;
}

}  // namespace

std::int64_t FrameCost(std::size_t points) {
  return static_cast<std::int64_t>(kFrameHeaderBytes + points * kStoredPointBytes);
}

std::int16_t ToDevice(const AxisScale& s, bool fourValues, std::int32_t value) {
  if (fourValues) return MapLinear(s.v[0], s.v[1], s.v[2], s.v[3], value);
  return MapLinear(s.v[0], s.v[1], s.v[3], s.v[4], value);
}

std::int16_t FromDevice(const AxisScale& s, bool fourValues, std::int32_t device) {
  if (fourValues) return MapLinear(s.v[2], s.v[3], s.v[0], s.v[1], device);
  return MapLinear(s.v[3], s.v[4], s.v[0], s.v[1], device);
}

AxisScale ReadBackScale(const FrameBoardState& state, int axis) {
  auto a = static_cast<std::size_t>(axis);
  if (state.scaleSet[a]) return state.scale[a];
  // Not set in this session: the identity on the device range.
  AxisScale identity;
  identity.v = axis == 3 ? std::array<std::int32_t, 6>{-32768, 32767, -32768, 32767, 0, 0}
                         : std::array<std::int32_t, 6>{-32768, 32767, 0, -32768, 32767, 0};
  return identity;
}

FrameStore::FrameStore(BoardContext& board) : board_(board) {}

StoredFrame FrameStore::Read(std::int32_t number, bool headerOnly) const {
  if (headerOnly) {
    std::size_t count = 0;
    return ReadHeader(number, count);
  }
  bool ok = false;
  std::vector<char> bytes = ReadAll(FramePath(board_, number), ok);
  return ok ? DecodeFrame(bytes) : StoredFrame{};
}

bool FrameStore::Write(std::int32_t number, const StoredFrame& frame) {
  MachineLock lock;
  const std::vector<char> bytes = EncodeFrame(frame);
  FrameChanging(TheBoard(board_), number, static_cast<std::int64_t>(bytes.size()));
  if (ReplaceFile(FramePath(board_, number), bytes)) return true;
  const int why = errno;
  FrameChangeFailed(TheBoard(board_));
  errno = why;
  return false;
}

std::int32_t StoreFaultStatus(int error) {
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) return kStoreDiskFull;
  if (error == EACCES || error == EPERM || error == EROFS) return kStoreWriteProtected;
  return kStoreFailed;
}

StoredFrame FrameStore::ReadHeader(std::int32_t number, std::size_t& count) const {
  MachineLock lock;
  std::vector<char> bytes(kFrameHeaderBytes);
  if (KeptFrame* kept = KeptOpen(TheBoard(board_), number)) {
    if (kept->header.size() != kFrameHeaderBytes) {
      kept->header.resize(kFrameHeaderBytes);
      kept->header.resize(ReadAt(kept->fd, 0, kept->header.data(), kFrameHeaderBytes));
    }
    bytes.assign(kept->header.begin(), kept->header.end());
  } else {
    bytes.resize(ReadFileAt(FramePath(board_, number), 0, bytes.data(), bytes.size()));
  }
  StoredFrame frame = DecodeFrame(bytes);
  count = frame.exists ? Get<std::uint32_t>(bytes, 8) : 0;
  return frame;
}

bool FrameStore::Append(std::int32_t number, std::size_t stored, const std::vector<StoredPoint>& points) {
  std::vector<char> bytes;
  bytes.reserve(points.size() * kStoredPointBytes);
  EncodePoints(bytes, points, 0);
  MachineLock lock;
  const detail::Board& board = TheBoard(board_);
  // A transfer appends to one frame command after command: its file stays open.
  const bool open = KeptOpen(board, number) != nullptr;
  auto count = static_cast<std::uint32_t>(stored + points.size());
  FrameChanging(board, number, FrameCost(count), true);
  KeptFrame& kept = board.FrameFile();
  if (!open) {
    kept.Close();
    kept.header.clear();
    kept.fd = OpenForUpdate(FramePath(board_, number));
    kept.number = number;
  }
  // The points first, then the count that makes them part of the frame.
  if (kept.fd < 0 || !WriteAt(kept.fd, FrameCost(stored), bytes.data(), bytes.size()) ||
      !WriteAt(kept.fd, 8, &count, sizeof count)) {
    const int why = errno;
    FrameChangeFailed(board);
    errno = why;
    return false;
  }
  kept.count = board.FrameWrites();
  if (kept.header.size() == kFrameHeaderBytes) std::memcpy(kept.header.data() + 8, &count, sizeof count);
  return true;
}

void FrameStore::Erase(std::int32_t number) {
  MachineLock lock;
  FrameChanging(TheBoard(board_), number, -1);
  if (!RemoveFile(FramePath(board_, number))) FrameChangeFailed(TheBoard(board_));
}

void EraseAllFrames(BoardContext& board) {
  MachineLock lock;
  FrameChanging(TheBoard(board), -1, -1);
  std::error_code ec;
  CountFileCall();
  std::filesystem::remove_all(FramesFolder(board), ec);
  if (ec) FrameChangeFailed(TheBoard(board));
}

std::vector<std::int32_t> FrameStore::Numbers() const {
  std::vector<std::int32_t> numbers;
  for (const auto& [name, size] : FrameFiles(TheBoard(board_))) {
    const std::string stem = name.substr(0, name.size() - 4);
    try {
      std::size_t used = 0;
      long long n = std::stoll(stem, &used);
      if (used == stem.size() && n >= INT32_MIN && n <= INT32_MAX) numbers.push_back(static_cast<std::int32_t>(n));
    } catch (const std::exception&) {
    }
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::int64_t FrameStore::UsedBytes(std::int32_t except) const {
  std::int64_t used = 0;
  const std::string skip = FrameName(except);
  for (const auto& [name, size] : FrameFiles(TheBoard(board_)))
    if (name != skip) used += size;
  return used;
}

std::int64_t FrameStore::Budget() const {
  std::int64_t memory = board_.Config().memory;
  if (memory <= 0) memory = board_.Value("memory.total", static_cast<std::int32_t>(kDefaultBoardMemory));
  return memory - board_.Value("memory.stolen", 0);
}

bool FrameStore::Fits(std::int32_t number, std::size_t points) const {
  return UsedBytes(number) + FrameCost(points) <= Budget();
}

std::int32_t FrameStore::FrameSize() const {
  std::int32_t size = board_.Value("session.maxFramePoints", kDefaultFrameSize);
  return size > 0 ? size : kDefaultFrameSize;
}

StoredFrame FrameStore::ReadUndo() const {
  bool ok = false;
  std::vector<char> bytes = ReadAll(board_.Folder() / "undo.frm", ok);
  return ok ? DecodeFrame(bytes) : StoredFrame{};
}

void FrameStore::WriteUndo(const StoredFrame& frame, const std::vector<std::int16_t>& selection) {
  WriteAll(board_.Folder() / "undo.frm", EncodeFrame(frame));
  std::vector<char> bytes;
  for (std::int16_t v : selection) Put(bytes, v);
  WriteAll(board_.Folder() / "undo.sel", bytes);
}

std::vector<std::int16_t> FrameStore::UndoSelection() const {
  bool ok = false;
  std::vector<char> bytes = ReadAll(board_.Folder() / "undo.sel", ok);
  std::vector<std::int16_t> selection(bytes.size() / 2);
  for (std::size_t i = 0; i < selection.size(); ++i) selection[i] = Get<std::int16_t>(bytes, 2 * i);
  return selection;
}

FrameBoardState FrameStore::LoadState() const {
  FrameBoardState state;
  ReadStateFile(board_, StateFile::Frames, &state, sizeof state, kStateFileMagic);
  state.magic = kStateFileMagic;
  return state;
}

void FrameStore::SaveState(const FrameBoardState& state) {
  WriteStateFile(board_, StateFile::Frames, &state, sizeof state);
}

void ResetFrameSession(BoardContext& board, bool rebooted) {
  FrameStore store(board);
  FrameBoardState fresh;
  store.SaveState(fresh);
  for (const char* name : {"undo.frm", "undo.sel"}) RemoveFile(board.Folder() / name);
  if (rebooted) RemoveFile(board.Folder() / "palette.vxp");
}

std::int32_t FrameStore::WorkingFrame() const { return board_.Value("frame.working", 0); }

void FrameStore::SetWorkingFrame(std::int32_t frame) { board_.SetValue("frame.working", frame); }

}  // namespace winplat::hw::detail
