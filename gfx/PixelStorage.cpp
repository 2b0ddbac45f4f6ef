/*
 * Obtains and releases raw memory for the two larger size classes of PixelAllocator, which picks
 * the pair by byte count. A block must go back through the partner of the function that gave it,
 * since aligned heap, mapping and operator new do not mix. Both halves of a pair test the same
 * conditions, so they agree on the source.
 */
#include "gfx/PixelStorage.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace gfx {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Under the address sanitizer medium buffers come from the ordinary heap, which it watches.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
}  // namespace

void* allocateLarge(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // aligned_alloc wants a multiple of the alignment, so the size is rounded up to whole 2 MiB
    // units: 9 MiB becomes 10.
    const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (p == nullptr)
        throw std::bad_alloc();
    // Advice only: where the system declines, the pages are ordinary ones.
    madvise(p, rounded, MADV_HUGEPAGE);
    return p;
#else
    return ::operator new(bytes);
#endif
}

void freeLarge(void* p) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    std::free(p);
#else
    ::operator delete(p);
#endif
}

void* allocateMedium(std::size_t bytes) {
#if defined(__linux__) && defined(MAP_POPULATE)
    if (!kSanitized) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return p;
    }
#endif
    return ::operator new(bytes);
}

void freeMedium(void* p, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MAP_POPULATE)
    if (!kSanitized) {
        // The length must be the one given to allocateMedium, or part of the mapping stays behind.
        munmap(p, bytes);
        return;
    }
#endif
    (void)bytes;
    ::operator delete(p);
}

}  // namespace gfx
