#include "engine/ui/UiTree.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine::UiTree {
namespace {

struct Inherited {
    UiRect Parent = RectTransform::CanvasRect();
    float Alpha = 1.0f;
    bool BlocksRaycasts = true;
};

void Visit(GameObject& object, Inherited inherited, std::vector<UiNode>& out) {
    if (!object.ActiveSelf() || object.IsDestroying()) {
        return;
    }
    object.ForEachComponent<CanvasGroup>([&inherited](const CanvasGroup& group) {
        if (group.IsEnabled()) {
            inherited.Alpha *= std::isfinite(group.Alpha) ? Mathf::Clamp01(group.Alpha) : 1.0f;
            inherited.BlocksRaycasts = inherited.BlocksRaycasts && group.BlocksRaycasts;
        }
    });
    UiRect rect = inherited.Parent;
    if (const auto* rt = object.GetComponent<RectTransform>()) {
        rect = RectTransform::Resolve(inherited.Parent, rt->AnchorMin, rt->AnchorMax, rt->Pivot,
                                      rt->AnchoredPosition, rt->SizeDelta);
    }
    out.push_back({&object, rect, inherited.Alpha, inherited.BlocksRaycasts});

    std::optional<UiRect> viewport;
    if (auto* list = object.GetComponent<ScrollList>(); list && list->IsEnabled()) {
        list->Layout();
        viewport = rect;
    }
    inherited.Parent = rect;
    for (Transform* child : object.GetTransform().Children()) {
        GameObject& row = child->GetGameObject();
        if (viewport) {
            const auto* rowRect = row.GetComponent<RectTransform>();
            if (rowRect && !viewport->Encloses(rowRect->WorldRect())) {
                continue;
            }
        }
        Visit(row, inherited, out);
    }
}

// What the root's ancestors decide for it.
Inherited Start(const GameObject& root) {
    Inherited start;
    if (const Transform* parent = root.GetTransform().Parent()) {
        const GameObject& above = parent->GetGameObject();
        if (const auto* rt = above.GetComponentInParent<RectTransform>()) {
            start.Parent = rt->WorldRect();
        }
        start.Alpha = CanvasGroup::EffectiveAlpha(above);
        start.BlocksRaycasts = CanvasGroup::AllowsRaycasts(above);
    }
    return start;
}

} // namespace

void Collect(GameObject& root, std::vector<UiNode>& out) {
    if (!root.ActiveInHierarchy()) {
        return;
    }
    Visit(root, Start(root), out);
}

} // namespace engine::UiTree

namespace engine {

void UiTreeCache::Add(GameObject& object, std::uint32_t parent) {
    const auto index = static_cast<std::uint32_t>(_entries.size());
    Entry entry;
    entry.Object = &object;
    entry.Rect = object.GetComponent<RectTransform>();
    entry.List = object.GetComponent<ScrollList>();
    entry.Parent = parent;
    entry.GroupsBegin = static_cast<std::uint32_t>(_groups.size());
    object.ForEachComponent<CanvasGroup>([this](CanvasGroup& g) { _groups.push_back(&g); });
    entry.GroupsEnd = static_cast<std::uint32_t>(_groups.size());
    entry.Grouped = entry.GroupsEnd != entry.GroupsBegin ? index
                    : parent != NONE                     ? _entries[parent].Grouped
                                                         : NONE;
    entry.GraphicsBegin = static_cast<std::uint32_t>(_graphics.size());
    object.ForEachComponent<UiGraphic>([this](UiGraphic& g) { _graphics.push_back(&g); });
    entry.GraphicsEnd = static_cast<std::uint32_t>(_graphics.size());
    entry.SelectablesBegin = static_cast<std::uint32_t>(_selectables.size());
    object.ForEachComponent<Selectable>([this](Selectable& s) {
        _selectables.push_back({&s, s.TintTarget()});
    });
    entry.SelectablesEnd = static_cast<std::uint32_t>(_selectables.size());
    _entries.push_back(entry);
    _serials.push_back(object.Serial());
    for (Transform* child : object.GetTransform().Children()) {
        Add(child->GetGameObject(), index);
    }
    _entries[index].End = static_cast<std::uint32_t>(_entries.size());
}

void UiTreeCache::Build(GameObject& root) {
    _entries.clear();
    _groups.clear();
    _graphics.clear();
    _selectables.clear();
    _serials.clear();
    _root = &root;
    Add(root, NONE);
    std::sort(_serials.begin(), _serials.end());
    _reached.resize(_entries.size() + 1); // the root's ancestors' first
    _made.resize(_entries.size());
}

bool UiTreeCache::IsCurrent(const GameObject& root) const {
    const Scene& scene = root.GetScene();
    if (_root != &root) {
        return false;
    }
    if (_version == scene.StructureVersion()) {
        return true;
    }
    // Most changes are elsewhere in the scene (the street's characters come and go): only
    // those naming an object listed here (a child it gained names the parent) matter.
    std::span<const Scene::StructureChange> changes;
    if (!scene.ChangesSince(_version, changes)) {
        return false;
    }
    return std::none_of(changes.begin(), changes.end(), [this](const Scene::StructureChange& c) {
        return std::binary_search(_serials.begin(), _serials.end(), c.Serial);
    });
}

void UiTreeCache::Collect(GameObject& root, std::vector<UiNode>& out) {
    if (!root.ActiveInHierarchy()) {
        return;
    }
    if (!IsCurrent(root)) {
        Build(root);
    }
    _version = root.GetScene().StructureVersion();

    const UiTree::Inherited start = UiTree::Start(root);
    // What the root's ancestors hand down sits before every entry's own: an entry reads its
    // parent's at Parent + 1, and the root's NONE + 1 wraps to 0.
    Reached* const reached = _reached.data();
    reached[0] = {start.Parent, start.Alpha, start.BlocksRaycasts, false};
    const Entry* entries = _entries.data();
    // Written in place and handed over at once: a push for each node was a third of the walk.
    UiNode* const made = _made.data();
    std::uint32_t madeCount = 0;
    const auto count = static_cast<std::uint32_t>(_entries.size());
    for (std::uint32_t i = 0; i < count;) {
        const Entry& entry = entries[i];
        const Reached& above = reached[entry.Parent + 1];
        const RectTransform* rt = entry.Rect;
        // A row of a scroll list is left out unless wholly inside the list (checked before
        // whether the row is active, as the walk does).
        if (above.IsViewport && rt && !above.Rect.Encloses(rt->WorldRect())) {
            i = entry.End;
            continue;
        }
        GameObject& object = *entry.Object;
        if (!object.ActiveSelf() || object.IsDestroying()) {
            i = entry.End;
            continue;
        }
        float alpha = above.Alpha;
        bool blocksRaycasts = above.BlocksRaycasts;
        for (std::uint32_t g = entry.GroupsBegin; g < entry.GroupsEnd; ++g) {
            const CanvasGroup& group = *_groups[g];
            if (group.IsEnabled()) {
                alpha *= std::isfinite(group.Alpha) ? Mathf::Clamp01(group.Alpha) : 1.0f;
                blocksRaycasts = blocksRaycasts && group.BlocksRaycasts;
            }
        }
        const UiRect rect =
            rt ? RectTransform::Resolve(above.Rect, rt->AnchorMin, rt->AnchorMax, rt->Pivot,
                                        rt->AnchoredPosition, rt->SizeDelta)
               : above.Rect;
        // Each field stored where it goes: a whole node put together first and copied in
        // cost half as much again.
        UiNode& node = made[madeCount++];
        node.Object = &object;
        node.Rect = rect;
        node.Alpha = alpha;
        node.BlocksRaycasts = blocksRaycasts;
        node.Tree = this;
        node.Entry = i;
        node.HasSelectables = entry.SelectablesBegin != entry.SelectablesEnd;
        bool isViewport = false;
        if (ScrollList* list = entry.List; list && list->IsEnabled()) {
            list->Layout();
            isViewport = true;
        }
        // Only children read what an entry hands down: a leaf's is never looked at.
        if (entry.End != i + 1) {
            reached[i + 1] = {rect, alpha, blocksRaycasts, isViewport};
        }
        ++i;
    }
    out.insert(out.end(), made, made + madeCount);
}

bool UiTreeCache::AllowsInteraction(std::uint32_t entry) const {
    // Only entries with groups can forbid it: the walk up passes over those without.
    for (std::uint32_t i = _entries[entry].Grouped; i != NONE;) {
        const Entry& e = _entries[i];
        i = e.Parent != NONE ? _entries[e.Parent].Grouped : NONE;
        for (std::uint32_t g = e.GroupsBegin; g < e.GroupsEnd; ++g) {
            const CanvasGroup& group = *_groups[g];
            if (group.IsEnabled() && !group.Interactable) {
                return false;
            }
        }
    }
    const Transform* above = _root->GetTransform().Parent();
    return !above || CanvasGroup::AllowsInteraction(above->GetGameObject());
}

} // namespace engine
