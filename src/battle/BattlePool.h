#pragma once
// Recycles the blocks of the records a battle makes and drops by the thousand (hit records,
// effect instances): a free list per thread and block size, so that a strike takes no trip
// through the general allocator. A block freed on another thread joins that thread's list; a
// list keeps at most kKept blocks and frees them when its thread ends. Under AddressSanitizer a
// block on a list is poisoned, so a use after its release is still caught.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CORVANE_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define CORVANE_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define CORVANE_POOL_POISON(p, n) ((void)(p), (void)(n))
#define CORVANE_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Corvane {

namespace BattlePoolDetail {

template <std::size_t Size>
class FreeList {
public:
    static constexpr std::size_t kKept = 4096;

    static void* Take() {
        if (!gone_ && lists_.head) {
            Block* b = lists_.head;
            CORVANE_POOL_UNPOISON(b, Size);
            lists_.head = b->next;
            --lists_.count;
            return b;
        }
        return ::operator new(Size);
    }

    static void Give(void* p) {
        if (gone_ || lists_.count >= kKept) {
            ::operator delete(p);
            return;
        }
        Block* b = static_cast<Block*>(p);
        b->next = lists_.head;
        lists_.head = b;
        ++lists_.count;
        CORVANE_POOL_POISON(b, Size);
    }

private:
    struct Block {
        Block* next;
    };
    static_assert(Size >= sizeof(Block));
    struct Lists {
        Block* head = nullptr;
        std::size_t count = 0;
        ~Lists() {
            gone_ = true;  // blocks released later in the thread's end go straight back
            while (head) {
                Block* b = head;
                CORVANE_POOL_UNPOISON(b, Size);
                head = b->next;
                ::operator delete(b);
            }
        }
    };
    static thread_local Lists lists_;
    static thread_local bool gone_;
};

template <std::size_t Size>
thread_local typename FreeList<Size>::Lists FreeList<Size>::lists_;
template <std::size_t Size>
thread_local bool FreeList<Size>::gone_ = false;

}  // namespace BattlePoolDetail

// An allocator drawing single objects from the block lists (arrays go to the general allocator).
template <class T>
struct PoolAllocator {
    using value_type = T;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}  // NOLINT: rebinding, as allocate_shared does

    T* allocate(std::size_t n) {
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(BattlePoolDetail::FreeList<sizeof(T)>::Take());
    }
    void deallocate(T* p, std::size_t n) {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        BattlePoolDetail::FreeList<sizeof(T)>::Give(p);
    }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

// make_shared with the object and its count in one recycled block.
template <class T, class... Args>
std::shared_ptr<T> MakePooled(Args&&... args) {
    return std::allocate_shared<T>(PoolAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace Corvane
