#pragma once
// Marks a panel that keeps the keyboard and gamepad focus inside it. While it is the topmost
// active scope (the last one drawn), Tab, arrows and the d-pad move only among the widgets
// below it, and a focus left outside it (a button behind a panel that just opened) is
// dropped. The pointer is not limited: what it can press is decided by what lies on top.

#include "engine/core/Component.h"

namespace engine {

class FocusScope final : public Component {};

} // namespace engine
