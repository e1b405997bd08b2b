#pragma once

// Allocations made so far by this test program (counted by its operator new).
long allocationCount();
