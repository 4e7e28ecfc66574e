#pragma once
// Component classes by the names scenes and templates use for them.

#include "engine/core/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // The registry scenes are read with.
    static ComponentRegistry& Global();

    template <class T>
    void Register(std::string name) {
        Register(std::move(name), typeid(T), [] {
            auto component = std::make_unique<T>();
            component->SetCallbacks(Component::CallbacksOf<T>());
            return component;
        });
    }
    void Register(std::string name, std::type_index type, Factory factory);

    bool Has(std::string_view name) const;
    std::unique_ptr<Component> Create(std::string_view name) const;
    // The factory registered under name, or null. It stays where it is while the registry
    // lives (registering the name again changes it in place).
    const Factory* Find(std::string_view name) const;
    // The registered name of a component's class, or its C++ name if unregistered.
    std::string NameOf(const Component& component) const;

private:
    std::map<std::string, Factory, std::less<>> _factories;
    std::map<std::type_index, std::string> _names;
};

} // namespace engine
