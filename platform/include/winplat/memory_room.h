#pragma once
// The memory this process may take: the machine's, and the room the limits
// set on the process leave it.
#include <cstdint>
#include <filesystem>

namespace winplat {

// Bytes of memory the machine has (0 when it cannot be told).
std::uint64_t MachineMemoryBytes();

// Bytes of memory this process may still take under the limits set on it:
// the smaller of its address-space limit less the address space it has
// mapped now, and the room its control groups leave it. UINT64_MAX when no
// limit is set.
std::uint64_t ProcessMemoryRoomBytes();

// The room the memory limits of a process's control groups leave: over its
// group and every group above it, in each hierarchy with memory control, the
// least of the group's limit less the anonymous memory the group holds (page
// cache, which the kernel takes back, does not count). `groupList` is the
// process's list of groups (the form of /proc/self/cgroup), `mount` where
// the hierarchies are mounted (/sys/fs/cgroup). A limit at or above
// `machine` bytes is none; UINT64_MAX when no group has a limit.
std::uint64_t ControlGroupMemoryRoom(const std::filesystem::path& groupList, const std::filesystem::path& mount,
                                     std::uint64_t machine);

}  // namespace winplat
