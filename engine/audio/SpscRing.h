#pragma once
// A fixed-size queue between exactly one producer thread and one consumer thread. Neither side
// ever blocks or allocates, which is what the audio callback needs.

#include <array>
#include <atomic>
#include <cstddef>
#include <type_traits>

namespace engine {

template <typename T, std::size_t CAPACITY>
class SpscRing {
    static_assert(CAPACITY >= 2 && (CAPACITY & (CAPACITY - 1)) == 0,
                  "capacity must be a power of two");
    static_assert(std::is_trivially_copyable_v<T>, "items are copied across threads");

public:
    // Producer side. False when full: the item was not queued.
    bool TryPush(const T& item) {
        std::size_t head = _head.load(std::memory_order_relaxed);
        std::size_t tail = _tail.load(std::memory_order_acquire);
        if (head - tail == CAPACITY) {
            return false;
        }
        _items[head & (CAPACITY - 1)] = item;
        _head.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer side. False when empty.
    bool TryPop(T& out) {
        std::size_t tail = _tail.load(std::memory_order_relaxed);
        std::size_t head = _head.load(std::memory_order_acquire);
        if (head == tail) {
            return false;
        }
        out = _items[tail & (CAPACITY - 1)];
        _tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Either side; only a snapshot while the other side runs.
    std::size_t Size() const {
        return _head.load(std::memory_order_acquire) - _tail.load(std::memory_order_acquire);
    }
    static constexpr std::size_t Capacity() { return CAPACITY; }

private:
    std::array<T, CAPACITY> _items{};
    alignas(64) std::atomic<std::size_t> _head{0};
    alignas(64) std::atomic<std::size_t> _tail{0};
};

} // namespace engine
