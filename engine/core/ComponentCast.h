#pragma once
// Looking a component up by type without a dynamic_cast per component and per lookup.
//
// Every concrete component class gets a small number (its class slot) when its first
// instance is attached to an object. Whether a class converts to a requested type is worked
// out once, with a dynamic_cast, and remembered per (class slot, requested type); after that
// a miss is one table read and a hit a static_cast. For interfaces that are not components
// the table keeps where the interface lies inside the object: in every complete object of
// one class it lies at the same distance from the component, so that distance is the cast.
// The table is kept per thread, so lookups need no lock.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Component;

namespace component_cast {

// A cell is the distance in bytes from the component to the requested type, or one of these.
inline constexpr std::int32_t UNKNOWN = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t NO_MATCH = UNKNOWN + 1;

// The slot of a concrete class (0 is never used: "not attached yet").
std::uint32_t ClassSlot(const std::type_info& concrete);
std::uint32_t NewRequestIndex();
void Remember(std::uint32_t classSlot, std::uint32_t request, std::int32_t cell);

// Rows by class slot, columns by requested type; owned by the thread (ComponentCast.cpp).
struct MatchTable {
    std::uint32_t Rows = 0;
    std::uint32_t Columns = 0;
    std::int32_t* Cells = nullptr;
};
extern thread_local constinit MatchTable t_matches;

inline std::int32_t Lookup(std::uint32_t classSlot, std::uint32_t request) {
    const MatchTable& table = t_matches;
    if (classSlot >= table.Rows || request >= table.Columns) {
        return UNKNOWN;
    }
    return table.Cells[static_cast<std::size_t>(classSlot) * table.Columns + request];
}

template <class T>
std::uint32_t RequestIndex() {
    static const std::uint32_t index = NewRequestIndex();
    return index;
}

template <class T>
inline constexpr bool IS_COMPONENT_BASE = requires(Component* c) {
    static_cast<T*>(c);
};

} // namespace component_cast

// component as a T, or nullptr: what dynamic_cast<T*> gives, remembered per class. request is
// component_cast::RequestIndex<T>(), which a loop over components can read once.
template <class T>
T* ComponentAs(Component* component, std::uint32_t classSlot, std::uint32_t request) {
    using namespace component_cast;
    using Target = std::remove_cv_t<T>;
    if (component == nullptr) {
        return nullptr;
    }
    const std::int32_t cell = Lookup(classSlot, request);
    if (cell == NO_MATCH) {
        return nullptr;
    }
    if (cell != UNKNOWN) {
        if constexpr (IS_COMPONENT_BASE<Target>) {
            return static_cast<Target*>(component); // T derives from Component, not virtually
        } else {
            return reinterpret_cast<Target*>(reinterpret_cast<char*>(component) + cell);
        }
    }
    Target* found = dynamic_cast<Target*>(component);
    if (classSlot != 0) {
        const std::ptrdiff_t distance =
            found ? reinterpret_cast<char*>(found) - reinterpret_cast<char*>(component) : 0;
        const bool fits =
            distance > NO_MATCH && distance <= std::numeric_limits<std::int32_t>::max();
        if (!found || fits) {
            Remember(classSlot, request, found ? static_cast<std::int32_t>(distance) : NO_MATCH);
        }
    }
    return found;
}

template <class T>
T* ComponentAs(Component* component, std::uint32_t classSlot) {
    return ComponentAs<T>(component, classSlot,
                          component_cast::RequestIndex<std::remove_cv_t<T>>());
}

} // namespace engine
