#pragma once

namespace KestrelonTest
{

/** Counts heap allocations and frees made on the calling thread while it lives.
    Only a program that links the counting allocation functions (tests/realtime) can use it. */
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

    /** Allocations plus frees seen since construction. */
    long count() const;

private:
    long startCount;
    bool wasCounting;
};

} // namespace KestrelonTest
