#include "engine/core/ComponentCast.h"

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

// [class slot][request] for this thread.
thread_local std::vector<std::vector<EMatch>> t_matches;

} // namespace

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

EMatch Lookup(std::uint32_t classSlot, std::uint32_t request) {
    if (classSlot >= t_matches.size()) {
        return EMatch::Unknown;
    }
    const std::vector<EMatch>& row = t_matches[classSlot];
    return request < row.size() ? row[request] : EMatch::Unknown;
}

void Remember(std::uint32_t classSlot, std::uint32_t request, bool bMatches) {
    if (classSlot >= t_matches.size()) {
        t_matches.resize(classSlot + 1);
    }
    std::vector<EMatch>& row = t_matches[classSlot];
    if (request >= row.size()) {
        row.resize(request + 1, EMatch::Unknown);
    }
    row[request] = bMatches ? EMatch::Yes : EMatch::No;
}

} // namespace engine::component_cast
