#pragma once
// The memory this process may take: the machine's, and the room the limits
// set on the process leave it.
#include <cstdint>

namespace winplat {

// Bytes of memory the machine has (0 when it cannot be told).
std::uint64_t MachineMemoryBytes();

// Bytes of memory this process may still take under the limits set on it:
// the smaller of its address-space limit less the address space it uses now,
// and the memory limit of its control group (or of a group above it). A
// control-group limit at or above the machine's memory is none. UINT64_MAX
// when no limit is set.
std::uint64_t ProcessMemoryRoomBytes();

}  // namespace winplat
