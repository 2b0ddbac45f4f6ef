#include "gfx/PixelStorage.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace gfx {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

void* allocateLarge(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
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

}  // namespace gfx
