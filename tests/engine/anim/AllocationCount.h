#pragma once
// Counts the heap allocations made on any thread while an AllocationCount lives (the test
// program replaces the global operator new for this).
namespace animtest {

class AllocationCount {
  public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    int Allocations() const;
};

}  // namespace animtest
