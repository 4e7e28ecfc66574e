/*
 * Opens a web address, either the scene's own through a looked-up method or one passed by a
 * caller, and removes objects meant for the web.
 */
#include "game/settings/Hyperlink.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/platform/WebBrowser.h"

namespace game {

void Hyperlink::VisitFields(engine::FieldVisitor& v) {
    v.Field("_url", _url);
}

std::function<void()> Hyperlink::FindMethod(std::string_view name) {
    if (name == "OpenURL") {
        // The address is read when the function runs, so a later change to _url counts.
        return [this] { OpenURL(_url); };
    }
    return {};
}

bool Hyperlink::OpenURL(const std::string& url) {
    if (url.empty()) {
        return false;
    }
    std::string error;
    if (!platform::OpenWebAddress(url, error)) {
        engine::Log::Error("Hyperlink: not opening '" + url + "': " + error);
        return false;
    }
    return true;
}

void DestroyIfNotWeb::Awake() {
    engine::Destroy(GetGameObject());
}

} // namespace game
