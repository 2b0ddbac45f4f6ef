#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace gfx {

// Large pixel buffers: on systems that offer it, backed by huge pages where the system grants
// them, since faulting in a fresh picture 4 KiB at a time costs more than decoding into it.
inline constexpr std::size_t kLargeBuffer = std::size_t{8} << 20;
void* allocateLarge(std::size_t bytes);
void freeLarge(void* p) noexcept;

// Medium buffers (a canvas, a window's picture): their pages are all mapped in one step, where
// the system offers that, instead of one fault at a time as they are first written; the start
// writes several of them.
inline constexpr std::size_t kMediumBuffer = std::size_t{256} << 10;
void* allocateMedium(std::size_t bytes);
void freeMedium(void* p, std::size_t bytes) noexcept;

// An allocator for pixel buffers. Construction without a value default-initialises: sizing a
// vector of plain numbers with it leaves them undefined instead of clearing them, for buffers
// that a reader or a conversion writes entirely right after, where clearing would be a second
// pass over memory; every other use (assign, copies, resize with a value) behaves as usual.
template <typename T>
struct PixelAllocator : std::allocator<T> {
    T* allocate(std::size_t n) {
        if (n * sizeof(T) >= kLargeBuffer)
            return static_cast<T*>(allocateLarge(n * sizeof(T)));
        if (n * sizeof(T) >= kMediumBuffer)
            return static_cast<T*>(allocateMedium(n * sizeof(T)));
        return std::allocator<T>::allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) >= kLargeBuffer)
            freeLarge(p);
        else if (n * sizeof(T) >= kMediumBuffer)
            freeMedium(p, n * sizeof(T));
        else
            std::allocator<T>::deallocate(p, n);
    }

    template <typename U>
    struct rebind {
        using other = PixelAllocator<U>;
    };

    PixelAllocator() = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}

    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <typename T>
using PixelVector = std::vector<T, PixelAllocator<T>>;

}  // namespace gfx
