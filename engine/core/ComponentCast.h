#pragma once
// Looking a component up by type without a dynamic_cast per component and per lookup.
//
// Every concrete component class gets a small number (its class slot) when its first
// instance is attached to an object. Whether a class converts to a requested type is worked
// out once, with a dynamic_cast, and remembered per (class slot, requested type); after that
// a miss is one table read and a hit a static_cast (or, for interfaces that are not
// components, one dynamic_cast that is known to succeed). The table is kept per thread, so
// lookups need no lock.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Component;

namespace component_cast {

enum class EMatch : std::uint8_t { Unknown, No, Yes };

// The slot of a concrete class (0 is never used: "not attached yet").
std::uint32_t ClassSlot(const std::type_info& concrete);
std::uint32_t NewRequestIndex();
void Remember(std::uint32_t classSlot, std::uint32_t request, bool bMatches);

// Rows by class slot, columns by requested type; owned by the thread (ComponentCast.cpp).
struct MatchTable {
    std::uint32_t Rows = 0;
    std::uint32_t Columns = 0;
    EMatch* Cells = nullptr;
};
extern thread_local constinit MatchTable t_matches;

inline EMatch Lookup(std::uint32_t classSlot, std::uint32_t request) {
    const MatchTable& table = t_matches;
    if (classSlot >= table.Rows || request >= table.Columns) {
        return EMatch::Unknown;
    }
    return table.Cells[static_cast<std::size_t>(classSlot) * table.Columns + request];
}

template <class T>
std::uint32_t RequestIndex() {
    static const std::uint32_t index = NewRequestIndex();
    return index;
}

template <class T>
T* Convert(Component* component) {
    if constexpr (requires { static_cast<T*>(component); }) {
        return static_cast<T*>(component); // T derives from Component, not virtually
    } else {
        return dynamic_cast<T*>(component);
    }
}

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
    switch (Lookup(classSlot, request)) {
    case EMatch::No:
        return nullptr;
    case EMatch::Yes:
        return Convert<Target>(component);
    case EMatch::Unknown:
        break;
    }
    Target* found = dynamic_cast<Target*>(component);
    if (classSlot != 0) {
        Remember(classSlot, request, found != nullptr);
    }
    return found;
}

template <class T>
T* ComponentAs(Component* component, std::uint32_t classSlot) {
    return ComponentAs<T>(component, classSlot,
                          component_cast::RequestIndex<std::remove_cv_t<T>>());
}

} // namespace engine
