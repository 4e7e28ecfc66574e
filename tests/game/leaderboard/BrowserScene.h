#pragma once
// The stage's leaderboard browser on its own: the shipped scene's canvas with only the
// leaderboard panel under it, and the row template, so tests see the real layout and wiring.

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace leaderboard_test {

inline std::string BrowserSceneText() {
    std::ifstream file(std::string(CANDY_SOURCE_ASSETS) + "/scenes/Stage.scene.json");
    const nlohmann::json stage = nlohmann::json::parse(file);
    nlohmann::json canvas;
    for (const nlohmann::json& object : stage["objects"]) {
        if (object["name"] == "Canvas") {
            canvas = object;
        }
    }
    nlohmann::json panel;
    for (const nlohmann::json& child : canvas["children"]) {
        if (child["name"] == "Leaderboard Panel") {
            panel = child;
        }
    }
    canvas["children"] = nlohmann::json::array({panel});
    // The canvas alone: what the stage hangs on it looks after panels this scene leaves out.
    nlohmann::json components = nlohmann::json::array();
    for (const nlohmann::json& component : canvas["components"]) {
        if (component["type"] == "Canvas" || component["type"] == "RectTransform") {
            components.push_back(component);
        }
    }
    canvas["components"] = components;
    nlohmann::json scene;
    scene["templates"]["Leaderboard Row"] = stage["templates"]["Leaderboard Row"];
    scene["objects"] = nlohmann::json::array({canvas});
    return scene.dump();
}

} // namespace leaderboard_test
