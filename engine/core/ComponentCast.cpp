#include "engine/core/ComponentCast.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine::component_cast {
namespace {

std::mutex g_slotsLock;
std::unordered_map<std::type_index, std::uint32_t>& Slots() {
    static std::unordered_map<std::type_index, std::uint32_t> slots;
    return slots;
}

std::atomic<std::uint32_t> g_nextRequest{0};

thread_local constinit bool t_isTableGone = false;

// Frees this thread's table when the thread ends; lookups made later (by destructors that
// run after it) still work, they only are not remembered any more.
struct TableOwner {
    std::vector<std::int32_t> Cells;
    ~TableOwner() {
        t_matches = {};
        t_isTableGone = true;
    }
};
thread_local TableOwner t_owner;

} // namespace

thread_local constinit MatchTable t_matches;

std::uint32_t ClassSlot(const std::type_info& concrete) {
    const std::lock_guard lock(g_slotsLock);
    auto& slots = Slots();
    const auto [it, isNew] =
        slots.try_emplace(std::type_index(concrete), static_cast<std::uint32_t>(slots.size() + 1));
    return it->second;
}

std::uint32_t NewRequestIndex() {
    return g_nextRequest.fetch_add(1, std::memory_order_relaxed);
}

void Remember(std::uint32_t classSlot, std::uint32_t request, std::int32_t cell) {
    if (t_isTableGone) {
        return;
    }
    MatchTable& table = t_matches;
    if (classSlot >= table.Rows || request >= table.Columns) {
        // Grows in steps, copying what is known; rare (new classes and requested types).
        const std::uint32_t rows = std::max(table.Rows, (classSlot + 16) & ~15u);
        const std::uint32_t columns = std::max(table.Columns, (request + 16) & ~15u);
        std::vector<std::int32_t> cells(static_cast<std::size_t>(rows) * columns, UNKNOWN);
        for (std::uint32_t r = 0; r < table.Rows; ++r) {
            for (std::uint32_t c = 0; c < table.Columns; ++c) {
                cells[static_cast<std::size_t>(r) * columns + c] =
                    table.Cells[static_cast<std::size_t>(r) * table.Columns + c];
            }
        }
        t_owner.Cells = std::move(cells);
        table = {rows, columns, t_owner.Cells.data()};
    }
    table.Cells[static_cast<std::size_t>(classSlot) * table.Columns + request] = cell;
}

} // namespace engine::component_cast
