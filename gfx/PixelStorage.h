#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace gfx {

// An allocator whose construction without a value default-initialises: sizing a vector of
// plain numbers with it leaves them undefined instead of clearing them. For pixel buffers that
// a reader or a conversion writes entirely right after, where clearing would be a second pass
// over memory; every other use (assign, copies, resize with a value) behaves as usual.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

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
using PixelVector = std::vector<T, DefaultInitAllocator<T>>;

}  // namespace gfx
