// The memory this process may take: the machine's, and the room the
// process's limits (control groups, address-space limit) leave it.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "winplat/memory_room.h"

namespace fs = std::filesystem;

namespace winplat {

std::uint64_t MachineMemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

namespace {

// The first number in a file of the system's (0 when there is none), and
// whether it held "max", the word for no limit.
std::uint64_t ReadSystemNumber(const fs::path& file, bool* unlimited) {
  std::ifstream in(file);
  std::string word;
  *unlimited = false;
  if (!(in >> word)) return 0;
  if (word == "max") {
    *unlimited = true;
    return 0;
  }
  std::uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) return 0;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// The memory limit of this process's control group and of the groups above
// it, the smallest of them (version 2 "memory.max", version 1
// "memory.limit_in_bytes"); UINT64_MAX when none is set.
std::uint64_t ControlGroupMemoryLimit() {
  const std::uint64_t machine = MachineMemoryBytes();
  std::uint64_t limit = UINT64_MAX;
  std::ifstream groups("/proc/self/cgroup");
  std::string line;
  while (std::getline(groups, line)) {
    // "HIERARCHY:CONTROLLERS:PATH"; version 2 lists no controllers.
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    fs::path base;
    const char* name = nullptr;
    if (controllers == ",,") {
      base = "/sys/fs/cgroup";
      name = "memory.max";
    } else if (controllers.find(",memory,") != std::string::npos) {
      base = "/sys/fs/cgroup/memory";
      name = "memory.limit_in_bytes";
    } else {
      continue;
    }
    for (fs::path group = fs::path(line.substr(second + 1)).relative_path();; group = group.parent_path()) {
      bool unlimited = false;
      const std::uint64_t value = ReadSystemNumber(base / group / name, &unlimited);
      // Version 1 writes "no limit" as a huge number.
      if (!unlimited && value > 0 && (machine == 0 || value < machine)) limit = std::min(limit, value);
      if (group.empty()) break;
    }
  }
  return limit;
}

// Bytes of address space the process has mapped.
std::uint64_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (!(statm >> pages) || pageSize <= 0) return 0;
  return pages * static_cast<std::uint64_t>(pageSize);
}

}  // namespace

std::uint64_t ProcessMemoryRoomBytes() {
  std::uint64_t room = UINT64_MAX;
  rlimit space{};
  if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
    const std::uint64_t used = AddressSpaceInUse();
    room = space.rlim_cur > used ? space.rlim_cur - used : 0;
  }
  return std::min(room, ControlGroupMemoryLimit());
}

}  // namespace winplat
