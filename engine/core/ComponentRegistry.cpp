/*
 * Keeps two maps, from name to factory and from class to name, so Create can build a component
 * from a name and NameOf can give the name of a live one. Register fills both together.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Fields.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Register(std::string name, std::type_index type, Factory factory) {
    // Copied here because the next line moves the string into the other map's key.
    _names[type] = name;
    _factories[std::move(name)] = std::move(factory);
}

bool ComponentRegistry::Has(std::string_view name) const {
    return _factories.find(name) != _factories.end();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    auto it = _factories.find(name);
    return it == _factories.end() ? nullptr : it->second();
}

const ComponentRegistry::Factory* ComponentRegistry::Find(std::string_view name) const {
    auto it = _factories.find(name);
    return it == _factories.end() ? nullptr : &it->second;
}

std::string ComponentRegistry::NameOf(const Component& component) const {
    auto it = _names.find(typeid(component));
    return it == _names.end() ? DemangledTypeName(typeid(component)) : it->second;
}

} // namespace engine
