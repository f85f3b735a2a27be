#pragma once
// An allocator for the big arrays of the program (a million domain entries):
// blocks of 4 MiB and more come straight from the system and are offered huge
// pages, so growing the array costs a few dozen page faults instead of tens of
// thousands. Smaller blocks come from the usual heap.
#include <cstddef>
#include <new>

#include <sys/mman.h>

template <class T>
struct BigBlockAllocator {
    using value_type = T;
    static constexpr std::size_t kBig = std::size_t(4) << 20;
    static constexpr std::size_t kHuge = std::size_t(2) << 20;

    BigBlockAllocator() = default;
    template <class U>
    BigBlockAllocator(const BigBlockAllocator<U> &) noexcept {}

    static std::size_t mappedLength(std::size_t bytes) { return (bytes + kHuge - 1) & ~(kHuge - 1); }

    T *allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kBig)
            return static_cast<T *>(::operator new(bytes));
        void *p = ::mmap(nullptr, mappedLength(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        ::madvise(p, mappedLength(bytes), MADV_HUGEPAGE);   // advice only; refused is fine
        return static_cast<T *>(p);
    }

    void deallocate(T *p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kBig)
            ::operator delete(p);
        else
            ::munmap(p, mappedLength(bytes));
    }

    template <class U>
    bool operator==(const BigBlockAllocator<U> &) const noexcept { return true; }
};
