#pragma once
// Identity and lifetime shared by scene objects and components.
//
// Every Object owns a small life record. Handles keep that record alive, not the
// object: once the object is destroyed the record's target is cleared and every
// handle reads as empty. Lists of characters, candies and targets can therefore
// hold dead entries safely and ask "does it still exist?".

#include <cstdint>
#include <memory>

namespace engine {

class Object;

struct ObjectLife {
    Object* Target = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique within one program run; later objects get larger ids.
    std::uint64_t InstanceId() const { return _instanceId; }
    const std::shared_ptr<ObjectLife>& Life() const { return _life; }

private:
    std::uint64_t _instanceId;
    std::shared_ptr<ObjectLife> _life;
};

// A weak reference to an Object of type T that turns empty when the target is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { Reset(target); }
    Handle(T& target) { Reset(&target); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) { Reset(other.Get()); }

    void Reset(T* target = nullptr) {
        _ptr = target;
        _life = target ? static_cast<const Object*>(target)->Life() : nullptr;
    }

    // The target, or nullptr once it has been destroyed.
    T* Get() const { return (_life && _life->Target) ? _ptr : nullptr; }
    bool Exists() const { return Get() != nullptr; }
    explicit operator bool() const { return Exists(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    // Two handles are equal when they name the same object (dead handles to the same
    // object stay equal to each other, and unequal to an empty handle).
    bool operator==(const Handle& other) const { return _life == other._life; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    std::shared_ptr<ObjectLife> _life;
    T* _ptr = nullptr;
};

} // namespace engine
