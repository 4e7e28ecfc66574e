#pragma once
// A link: OpenURL opens a web address in the system's browser. A button's click calls
// "OpenURL" on the Hyperlink of its object, which opens the address set in the scene (_url).
// Only http and https addresses are opened; anything else is refused with a log line, and
// an empty address does nothing.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <string>

namespace game {

class Hyperlink : public engine::Component {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    std::function<void()> FindMethod(std::string_view name) override;

    // True when the browser was asked to open it.
    bool OpenURL(const std::string& url);
    const std::string& Url() const { return _url; }

private:
    std::string _url;
};

// Removes its object as soon as the object is created: it marks what only a web build
// shows, and this game is not one.
class DestroyIfNotWeb : public engine::Component {
public:
    void Awake() override;
};

// Marks what a web build would leave out (quitting the program); here it stays.
class DestroyOnWeb : public engine::Component {};

} // namespace game
