#pragma once

namespace sl::test {
// Allocations made so far by this program, blocks of the object pool included; defined by
// support/CountingAllocator.h.
long allocationCount();
}  // namespace sl::test
