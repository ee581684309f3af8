#pragma once

#include <cstddef>

// The memory the machine can give, as the system reports it. A measurement's table is written
// whole once it is allocated, so one larger than this would get the process killed as its pages
// fill, or be refused by the system only when it exceeds the address space as well.
namespace PhysicalMemory {

// Bytes of physical memory: its pages times the page size, or less where the calling thread's work
// counts with less (ThreadLimits).
std::size_t Bytes();

// Raises EOutOfMemory ("Zu wenig Arbeitsspeicher") when count elements of elementBytes each
// come to more than Bytes(), or to more than a size_t can count.
void RequireRoomFor(std::size_t count, std::size_t elementBytes);

// Tests stand in for a machine of another size: Bytes() gives bytes from now on, and again the
// system's figure after PretendBytes(0).
void PretendBytes(std::size_t bytes);

} // namespace PhysicalMemory
