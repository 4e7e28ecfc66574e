/*
 * Enters the UI component types in the global registry, each under a string equal to its class
 * name.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/OptionSelector.h"
#include "engine/ui/PointerDownButton.h"
#include "engine/ui/RadialProgress.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace engine {

void RegisterUiComponents() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    // Canvas stands for the whole set: if it is present, an earlier call is taken to have
    // registered the rest. Registering Canvas separately beforehand would make this function skip
    // all the others.
    if (registry.Has("Canvas")) {
        return;
    }
    // A new UI component needs its include above and a line here. Scene files refer to components
    // by these strings, so renaming one breaks the scenes that use it.
    registry.Register<Canvas>("Canvas");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<UIImage>("UIImage");
    registry.Register<UIText>("UIText");
    registry.Register<Button>("Button");
    registry.Register<PointerDownButton>("PointerDownButton");
    registry.Register<Slider>("Slider");
    registry.Register<Toggle>("Toggle");
    registry.Register<Dropdown>("Dropdown");
    registry.Register<TextField>("TextField");
    registry.Register<RadialProgress>("RadialProgress");
    registry.Register<OptionSelector>("OptionSelector");
    registry.Register<ScrollList>("ScrollList");
    registry.Register<Joystick>("Joystick");
    registry.Register<FocusScope>("FocusScope");
}

} // namespace engine
