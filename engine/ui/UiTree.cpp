#include "engine/ui/UiTree.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"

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

} // namespace

void Collect(GameObject& root, std::vector<UiNode>& out) {
    if (!root.ActiveInHierarchy()) {
        return;
    }
    Inherited start;
    if (const Transform* parent = root.GetTransform().Parent()) {
        const GameObject& above = parent->GetGameObject();
        if (const auto* rt = above.GetComponentInParent<RectTransform>()) {
            start.Parent = rt->WorldRect();
        }
        start.Alpha = CanvasGroup::EffectiveAlpha(above);
        start.BlocksRaycasts = CanvasGroup::AllowsRaycasts(above);
    }
    Visit(root, start, out);
}

} // namespace engine::UiTree
