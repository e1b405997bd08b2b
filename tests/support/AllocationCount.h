#pragma once

namespace sl::test {
// Allocations made so far by this program; defined by support/CountingAllocator.h.
long allocationCount();
}  // namespace sl::test
