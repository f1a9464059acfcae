// The memory this process may take: the machine's, and the room the
// process's limits (control groups, address-space limit) leave it.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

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

// The value of `key` in a file of "key value" lines (memory.stat); 0 when
// the key or the file is missing.
std::uint64_t ReadStatValue(const fs::path& file, std::string_view key) {
  std::ifstream in(file);
  std::string name;
  std::uint64_t value = 0;
  while (in >> name >> value)
    if (name == key) return value;
  return 0;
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

std::uint64_t ControlGroupMemoryRoom(const fs::path& groupList, const fs::path& mount, std::uint64_t machine) {
  std::uint64_t room = UINT64_MAX;
  std::ifstream groups(groupList);
  std::string line;
  while (std::getline(groups, line)) {
    // "HIERARCHY:CONTROLLERS:PATH"; version 2 lists no controllers.
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    fs::path base;
    const char* limitFile = nullptr;
    const char* anonKey = nullptr;  // its anonymous memory in memory.stat, the group's and those below it
    std::error_code ec;
    if (controllers == ",,") {
      // Beside version 1 hierarchies, version 2 has a folder of its own.
      base = fs::exists(mount / "cgroup.controllers", ec) ? mount : mount / "unified";
      limitFile = "memory.max";
      anonKey = "anon";
    } else if (controllers.find(",memory,") != std::string::npos) {
      base = mount / "memory";
      limitFile = "memory.limit_in_bytes";
      anonKey = "total_rss";
    } else {
      continue;
    }
    for (fs::path group = fs::path(line.substr(second + 1)).relative_path();; group = group.parent_path()) {
      bool unlimited = false;
      const std::uint64_t limit = ReadSystemNumber(base / group / limitFile, &unlimited);
      // Version 1 writes "no limit" as a huge number.
      if (!unlimited && limit > 0 && (machine == 0 || limit < machine)) {
        // Page cache is given back under pressure; anonymous memory is not.
        const std::uint64_t anon = ReadStatValue(base / group / "memory.stat", anonKey);
        room = std::min(room, limit > anon ? limit - anon : 0);
      }
      if (group.empty()) break;
    }
  }
  return room;
}

std::uint64_t ProcessMemoryRoomBytes() {
  std::uint64_t room = UINT64_MAX;
  rlimit space{};
  if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
    const std::uint64_t used = AddressSpaceInUse();
    room = space.rlim_cur > used ? space.rlim_cur - used : 0;
  }
  return std::min(room, ControlGroupMemoryRoom("/proc/self/cgroup", "/sys/fs/cgroup", MachineMemoryBytes()));
}

}  // namespace winplat
