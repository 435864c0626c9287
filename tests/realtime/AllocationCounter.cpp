// Replaces every global allocation function of this program (operator new and delete in all their forms,
// and the C allocator underneath them and underneath the framework's heap blocks) with versions that count
// the calls made on a thread that is currently counting. Memory still comes from the C library's allocator.

#include <support/AllocationCounter.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

// glibc's own allocator entry points. The replacements below call these directly, so they reach
// the real allocator instead of recursing into the overridden malloc.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
// Kept per thread, so allocations made by other threads never enter the count.
// ScopedAllocationCount sets this flag.
thread_local bool counting = false;
// Never reset; each scope measures the difference from the total it saw on entry.
thread_local long calls = 0;

// Frees are counted as well, so a matching new and delete add 2.
inline void noteCall() noexcept
{
    if (counting)
        ++calls;
}

// A zero-size request is raised to 1 because malloc(0) may return null, while a throwing operator
// new must return a distinct non-null pointer.
void* allocateOrThrow (std::size_t size)
{
    noteCall();

    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteCall();

    // __libc_memalign takes the alignment first and the size second.
    if (auto* p = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

// The nothrow forms return null on failure instead of throwing.
void* allocateNoThrow (std::size_t size) noexcept
{
    noteCall();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* allocateAlignedNoThrow (std::size_t size, std::align_val_t alignment) noexcept
{
    noteCall();
    return __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size);
}

// Freeing null is neither counted nor passed on, so deleting nullptr adds nothing to the count.
void release (void* p) noexcept
{
    if (p == nullptr)
        return;

    noteCall();
    __libc_free (p);
}
} // namespace

//==============================================================================
extern "C"
{
    // Unlike operator new, malloc passes a zero size through unchanged.
    void* malloc (size_t size) noexcept
    {
        noteCall();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        noteCall();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size) noexcept
    {
        noteCall();
        return __libc_realloc (p, size);
    }

    void free (void* p) noexcept
    {
        release (p);
    }

    void* memalign (size_t alignment, size_t size) noexcept
    {
        noteCall();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        noteCall();
        return __libc_memalign (alignment, size);
    }

    // Alignments that are not a power of two, or not a multiple of sizeof (void*), are rejected
    // with EINVAL before anything is counted. On a 64-bit target, 16 passes, 4 fails the first
    // check and 24 fails the second. On failure, *result is left untouched.
    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        noteCall();
        auto* p = __libc_memalign (alignment, size);

        if (p == nullptr)
            return ENOMEM;

        *result = p;
        return 0;
    }
}

//==============================================================================
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAlignedNoThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAlignedNoThrow (size, alignment); }

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
// Declared by <new> only where the compiler has sized deallocation on, as clang has not by default.
#if ! defined (__cpp_sized_deallocation)
void operator delete (void*, std::size_t) noexcept;
void operator delete[] (void*, std::size_t) noexcept;
void operator delete (void*, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void*, std::size_t, std::align_val_t) noexcept;
#endif

// The size and alignment arguments are ignored, since __libc_free releases any block from
// __libc_malloc or __libc_memalign.
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }

//==============================================================================
namespace KestrelonTest
{

// Records the running total and the previous flag. Nested scopes therefore work: an inner scope's
// calls also count toward the outer one.
ScopedAllocationCount::ScopedAllocationCount()
    : startCount (calls), wasCounting (counting)
{
    counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    // Restores the flag instead of clearing it, so an enclosing scope keeps counting after an
    // inner one ends.
    counting = wasCounting;
}

// Counts allocations and frees together since construction.
long ScopedAllocationCount::count() const
{
    return calls - startCount;
}

} // namespace KestrelonTest
