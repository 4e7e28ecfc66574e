/*
 * Numbers objects from 1 upward and empties their handles when the base destructor runs.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
std::uint64_t g_nextInstanceId = 1;
}

Object::Object() : _instanceId(g_nextInstanceId++), _life(std::make_shared<ObjectLife>()) {
    _life->Target = this;
}

Object::~Object() {
    _life->Target = nullptr;
}

} // namespace engine
