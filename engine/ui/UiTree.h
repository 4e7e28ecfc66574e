#pragma once
// A canvas's visible elements flattened in drawing order (parents before children, earlier
// siblings before later ones), each with what its ancestors decide for it: opacity and
// whether it catches the pointer. Drawing and pointer routing walk the same list, so what
// is seen on top is what gets the press.

#include "engine/ui/UiRect.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class CanvasGroup;
class GameObject;
class RectTransform;
class ScrollList;
class Selectable;
class UiGraphic;
class UiTreeCache;

struct UiNode {
    GameObject* Object = nullptr;
    UiRect Rect;
    float Alpha = 1.0f;
    bool BlocksRaycasts = true;
    // Set when a UiTreeCache made the node: where the walk found its object's components.
    const UiTreeCache* Tree = nullptr;
    std::uint32_t Entry = 0;
    bool HasSelectables = false; // its object has selectables (as the tree found them)
};

namespace UiTree {

// Appends root and its active descendants. Scroll lists lay out their rows first; rows
// not wholly inside their list are left out with everything below them.
void Collect(GameObject& root, std::vector<UiNode>& out);

} // namespace UiTree

// The same walk as UiTree::Collect, every frame, without looking components up on every
// object each time: the objects below the root and the components the walk and the UI system
// read (rect transforms, canvas groups, scroll lists, graphics, selectables) are listed once
// and kept while the scene's structure does not change below the root (Scene::ChangesSince
// names what changed). Switches, anchors, opacity and the like are still read afresh on
// every walk, as only their components' places are kept.
class UiTreeCache {
public:
    void Collect(GameObject& root, std::vector<UiNode>& out);

    // The scene structure version the lists were last found right for: what a node made by
    // this cache names may be read only while its scene is still at this version.
    std::uint64_t Version() const { return _version; }

    struct Tinted {
        Selectable* Widget = nullptr;
        UiGraphic* Target = nullptr; // the graphic that shows its state
    };
    // The selectables on an entry's object, in component order.
    std::span<const Tinted> Selectables(std::uint32_t entry) const {
        const Entry& e = _entries[entry];
        return {_selectables.data() + e.SelectablesBegin, e.SelectablesEnd - e.SelectablesBegin};
    }
    // The graphics on an entry's object, in component order.
    std::span<UiGraphic* const> Graphics(std::uint32_t entry) const {
        const Entry& e = _entries[entry];
        return {_graphics.data() + e.GraphicsBegin, e.GraphicsEnd - e.GraphicsBegin};
    }
    // CanvasGroup::AllowsInteraction for an entry's object.
    bool AllowsInteraction(std::uint32_t entry) const;
    // Entries with the same key get the same AllowsInteraction: the nearest entry with canvas
    // groups at or above them decides, with what lies above the root.
    std::uint32_t InteractionKey(std::uint32_t entry) const { return _entries[entry].Grouped; }

private:
    static constexpr std::uint32_t NONE = ~std::uint32_t{0};
    struct Entry {
        GameObject* Object = nullptr;
        RectTransform* Rect = nullptr; // the first, as GetComponent finds it
        ScrollList* List = nullptr;    // likewise
        std::uint32_t Parent = NONE;
        std::uint32_t End = 0;        // one past its last descendant
        std::uint32_t Grouped = NONE; // the nearest entry at or above it with canvas groups
        std::uint32_t GroupsBegin = 0, GroupsEnd = 0;
        std::uint32_t GraphicsBegin = 0, GraphicsEnd = 0;
        std::uint32_t SelectablesBegin = 0, SelectablesEnd = 0;
    };
    // What the walk carries down to an entry's children.
    struct Reached {
        UiRect Rect;
        float Alpha = 1.0f;
        bool BlocksRaycasts = true;
        bool IsViewport = false;
    };

    bool IsCurrent(const GameObject& root) const;
    void Build(GameObject& root);
    void Add(GameObject& object, std::uint32_t parent);

    const GameObject* _root = nullptr;
    std::uint64_t _version = 0;
    std::vector<Entry> _entries;
    std::vector<CanvasGroup*> _groups;
    std::vector<UiGraphic*> _graphics;
    std::vector<Tinted> _selectables;
    std::vector<std::uint64_t> _serials; // of every entry's object, sorted
    std::vector<Reached> _reached;       // what the root is handed, then each entry's
    std::vector<UiNode> _made;           // room for a node of every entry
};

} // namespace engine
