// The UI's kept tree (UiTreeCache) against a fresh walk of the hierarchy: whatever happens
// to the canvas (objects and components coming, going and moving, switches, anchors,
// opacity, scrolling), the kept walk lists the same nodes, and the tints the UI system
// writes from it are the ones looking every component up again would write.

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiTree.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Holds the two comparisons used below: one for the nodes and components kept by UiTreeCache, one
// for the state colours left by the last frame. Both take a fresh UiTree walk as the truth and
// carry a text saying which change came before.
class UiTreeCacheTest : public ui_testing::UiFixture {
protected:
    // Every object at or below root, in hierarchy order.
    static void Below(GameObject& root, std::vector<GameObject*>& out) {
        // The object goes in ahead of its children, so the canvas object is first in the result
        // and the list is never empty.
        out.push_back(&root);
        for (Transform* child : root.GetTransform().Children()) {
            Below(child->GetGameObject(), out);
        }
    }
    std::vector<GameObject*> CanvasObjects() {
        std::vector<GameObject*> out;
        Below(*CanvasObject, out);
        return out;
    }

    // The kept walk equals a fresh one, node for node, and what it keeps of each node's
    // object is what looking it up now finds.
    void ExpectSameAsFreshWalk(UiTreeCache& kept, const std::string& when) {
        // The fresh list is built from nothing each time, while the cache passed in remembers
        // earlier calls; a change it failed to notice shows up as a difference between the two.
        std::vector<UiNode> fresh;
        std::vector<UiNode> cached;
        UiTree::Collect(*CanvasObject, fresh);
        kept.Collect(*CanvasObject, cached);
        // Must be fatal, as the loop indexes both lists with the same counter. It leaves this
        // helper only, so the caller has to ask HasFatalFailure.
        ASSERT_EQ(cached.size(), fresh.size()) << when;
        for (size_t i = 0; i < fresh.size(); ++i) {
            const UiNode& a = fresh[i];
            const UiNode& b = cached[i];
            ASSERT_EQ(b.Object, a.Object) << when << ", node " << i;
            EXPECT_EQ(b.Rect.Min, a.Rect.Min) << when << ", " << a.Object->Name;
            EXPECT_EQ(b.Rect.Size, a.Rect.Size) << when << ", " << a.Object->Name;
            EXPECT_EQ(b.Alpha, a.Alpha) << when << ", " << a.Object->Name;
            EXPECT_EQ(b.BlocksRaycasts, a.BlocksRaycasts) << when << ", " << a.Object->Name;
            // Entry has a meaning only within the cache that made the node, so the queries below
            // must go to that same cache.
            ASSERT_EQ(b.Tree, &kept);
            // The cache's answer is held against one worked out from the object itself.
            EXPECT_EQ(kept.AllowsInteraction(b.Entry), CanvasGroup::AllowsInteraction(*a.Object))
                << when << ", " << a.Object->Name;
            const auto graphics = kept.Graphics(b.Entry);
            // An object can carry several graphics, so the whole list is compared, including its
            // order.
            EXPECT_EQ(std::vector<UiGraphic*>(graphics.begin(), graphics.end()),
                      a.Object->GetComponents<UiGraphic>())
                << when << ", " << a.Object->Name;
            std::vector<Selectable*> widgets;
            for (const UiTreeCache::Tinted& t : kept.Selectables(b.Entry)) {
                widgets.push_back(t.Widget);
                // The cache stores the graphic each widget tints; adding or removing an image can
                // change that choice without touching the widget.
                EXPECT_EQ(t.Target, t.Widget->TintTarget()) << when << ", " << a.Object->Name;
            }
            EXPECT_EQ(widgets, a.Object->GetComponents<Selectable>())
                << when << ", " << a.Object->Name;
        }
    }

    // The state colours the UI system wrote this frame are what the widgets work out
    // themselves, looking every component and canvas group up again.
    void ExpectTintsAsLookedUpAgain(const std::string& when) {
        std::vector<UiNode> fresh;
        UiTree::Collect(*CanvasObject, fresh);
        // Widgets on one object may share the graphic that shows their state (the last
        // one's colour stays): every colour is read first, then all are written again.
        struct Written {
            // Tint is a copy, so it keeps the frame's colour when ApplyStateTint overwrites the
            // graphic afterwards.
            UiGraphic* Target;
            Color Tint;
            const GameObject* Object;
        };
        std::vector<Written> written;
        std::vector<Selectable*> widgets;
        for (const UiNode& node : fresh) {
            for (Selectable* s : node.Object->GetComponents<Selectable>()) {
                written.push_back({s->TintTarget(), s->TintTarget()->StateTint, node.Object});
                widgets.push_back(s);
            }
        }
        // Same order as the reading pass, so on a shared graphic the last widget wins again. With
        // two buttons on one image, reapplying the first before reading the second would record
        // the first one's colour as the frame's. If all is well, this pass changes nothing.
        for (Selectable* s : widgets) {
            s->ApplyStateTint();
        }
        for (const Written& w : written) {
            EXPECT_EQ(w.Target->StateTint, w.Tint) << when << ", " << w.Object->Name;
        }
    }
};

TEST_F(UiTreeCacheTest, TheKeptWalkFollowsEveryKindOfChangeToTheCanvas) {
    // The fixed seed repeats the same run each time with a given standard library, so a failing
    // round can be reached again.
    std::mt19937 random(7);
    auto pick = [&random](const std::vector<GameObject*>& objects) {
        // Needs a list that is not empty, since size() - 1 would wrap around; CanvasObjects holds
        // at least the canvas.
        return objects[std::uniform_int_distribution<size_t>(0, objects.size() - 1)(random)];
    };
    auto chance = [&random](int percent) {
        // Draws 0 to 99, so chance(15) is true for the 15 values 0 to 14.
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    auto number = [&random](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    // A root beside the canvas. What is moved under it leaves the tested tree for good, as targets
    // are picked from the canvas alone.
    GameObject& outside = GetScene().CreateObject("Outside");
    // One cache for all 600 rounds, so an entry gone stale in an early round can still be caught
    // in a later one.
    UiTreeCache kept;
    int made = 0;

    for (int round = 0; round < 600; ++round) {
        // Collected anew each round, because the frames of the round before may have deleted
        // objects.
        const std::vector<GameObject*> objects = CanvasObjects();
        GameObject* target = pick(objects);
        const bool isRoot = target == CanvasObject;
        std::string what;
        bool isDestroying = false;
        // Twelve equally likely numbers. Two of them make objects and one destroys, which lets the
        // tree grow; 11 changes nothing, so the cache is also checked when it has nothing to
        // notice.
        switch (std::uniform_int_distribution<int>(0, 11)(random)) {
        case 0:
        case 1: {
            GameObject& object =
                Element("E" + std::to_string(made++), {number(0, 1500), number(0, 800)},
                        {number(20, 400), number(20, 300)}, target);
            if (chance(60)) {
                object.AddComponent<UIImage>();
            }
            if (chance(40)) {
                object.AddComponent<Button>();
            }
            if (chance(15)) {
                object.AddComponent<ScrollList>();
            }
            what = "made " + object.Name + " under " + target->Name;
            break;
        }
        case 2:
            if (!isRoot) {
                GameObject* parent = pick(objects);
                if (chance(15)) {
                    parent = &outside;
                }
                // Refuses a parent that lies below the target, which would close the hierarchy
                // into a loop. The round then goes on with an empty description.
                if (!parent->GetTransform().IsChildOf(target->GetTransform())) {
                    target->GetTransform().SetParent(&parent->GetTransform());
                    what = "moved " + target->Name + " under " + parent->Name;
                }
            }
            break;
        case 3:
            // Destroys only while the canvas has at least 13 objects, so there is usually a tree
            // left to work on, although one branch may take many objects with it.
            if (!isRoot && objects.size() > 12) {
                what = "destroyed " + target->Name;
                Destroy(*target);
                isDestroying = true;
            }
            break;
        case 4:
            // The target may be the canvas itself or already have such a component, so objects
            // with several groups, images or buttons come up too.
            switch (std::uniform_int_distribution<int>(0, 4)(random)) {
            case 0:
                target->AddComponent<CanvasGroup>().Alpha = number(0.2f, 1.0f);
                break;
            case 1:
                target->AddComponent<UIImage>();
                break;
            case 2:
                target->AddComponent<Button>();
                break;
            case 3:
                target->AddComponent<ScrollList>();
                break;
            default:
                target->AddComponent<RectTransform>().SizeDelta = {number(10, 300),
                                                                   number(10, 300)};
                break;
            }
            what = "gave " + target->Name + " a component";
            break;
        case 5:
            if (const auto& components = target->Components(); components.size() > 1) {
                Component& c = *components[std::uniform_int_distribution<size_t>(
                    0, components.size() - 1)(random)];
                // The Canvas component is spared here and when switching components, so the tree
                // keeps its root.
                if (!c.As<Canvas>()) {
                    GetScene().Destroy(c);
                    what = "took a component off " + target->Name;
                    isDestroying = true;
                }
            }
            break;
        case 6:
            if (!isRoot) {
                target->SetActive(!target->ActiveSelf());
                what = "switched " + target->Name;
            }
            break;
        case 7:
            for (const auto& c : target->Components()) {
                if (!c->As<Canvas>() && chance(50)) {
                    c->SetEnabled(!c->IsEnabled());
                }
            }
            what = "switched components of " + target->Name;
            break;
        case 8:
            // Does nothing on a target without groups, and the same goes for the widgets below;
            // such a round is still described as a change.
            for (CanvasGroup* group : target->GetComponents<CanvasGroup>()) {
                group->Alpha = number(0.0f, 1.0f);
                group->Interactable = chance(70);
                group->BlocksRaycasts = chance(70);
            }
            for (Selectable* s : target->GetComponents<Selectable>()) {
                s->Interactable = chance(80);
            }
            what = "changed groups and widgets of " + target->Name;
            break;
        case 9:
            // Changes values without adding or removing anything, so the cache must give new
            // rectangles for an unchanged set of nodes.
            if (auto* rect = target->GetComponent<RectTransform>()) {
                rect->AnchoredPosition = {number(-100, 900), number(-100, 500)};
                rect->SizeDelta = {number(10, 600), number(10, 400)};
                what = "moved the rectangle of " + target->Name;
            }
            if (auto* list = target->GetComponent<ScrollList>()) {
                list->ScrollBy(number(-200, 200));
            }
            break;
        case 10:
            // The scene changes but the canvas does not: the kept walk has to come out the same.
            GetScene().CreateObject("Elsewhere", &outside.GetTransform());
            what = "made an object outside the canvas";
            break;
        default:
            what = "nothing";
            break;
        }
        const std::string when = "round " + std::to_string(round) + " (" + what + ")";
        // Compared before any frame runs, so the cache has to notice the change when asked,
        // without help from the UI system.
        ExpectSameAsFreshWalk(kept, when + ", before the frame");
        // The frame routes a pointer over the canvas (hover tints), then flushes what was
        // destroyed: the tints written before the flush are checked when nothing was.
        const Vector2 pointer{number(0, 1900), number(0, 1000)};
        Frame({Move(pointer)});
        ExpectSameAsFreshWalk(kept, when + ", after the frame");
        // A flushed group or widget would make the recalculated colours differ from those written
        // while it still existed.
        if (!isDestroying) {
            ExpectTintsAsLookedUpAgain(when);
        }
        // By now the flush is over, so this frame's tints can be checked after destroying rounds
        // as well.
        Frame();
        ExpectTintsAsLookedUpAgain(when + ", a frame later");
        // Stops at the first broken round; otherwise the remaining ones would bury it in follow-up
        // failures.
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST_F(UiTreeCacheTest, TintsFollowWhatAClickChangedInTheSameFrame) {
    // The UI system writes tints at the end of its frame from the nodes it collected at the
    // start; a click handler in between that changes the structure must not leave them
    // written from before.
    GameObject& panel = Element("Panel", {0, 0}, {800, 800});
    GameObject& locked = Element("Locked", {100, 100}, {200, 100}, &panel);
    locked.AddComponent<UIImage>();
    auto& lockButton = locked.AddComponent<Button>();
    // The handler adds a group above the clicked button, so the interaction state found at the
    // start of the frame no longer holds at its end.
    lockButton.OnClickEvent.AddListener(
        [&panel] { panel.AddComponent<CanvasGroup>().Interactable = false; });

    GameObject& dressed = Element("Dressed", {400, 100}, {200, 100}, &panel);
    auto& dressButton = dressed.AddComponent<Button>();
    UIImage* image = nullptr;
    dressButton.OnClickEvent.AddListener([&dressed, &image] {
        image = &dressed.AddComponent<UIImage>();
        // Clear stands for a colour not yet written: if the frame ended without tinting the new
        // image, it would still be there.
        image->StateTint = Color::Clear();
    });
    Frame();

    Click({150, 150});
    EXPECT_EQ(locked.GetComponent<UIImage>()->StateTint, lockButton.DisabledColor)
        << "the group added by the click disables the button at once";

    // The group would keep the second button disabled too, and its click would not get through.
    panel.GetComponent<CanvasGroup>()->Interactable = true;
    Frame();
    Click({450, 150});
    ASSERT_NE(image, nullptr);
    // The click left the pointer over the button with the mouse released, hence the highlighted
    // colour.
    EXPECT_EQ(image->StateTint, dressButton.HighlightedColor)
        << "the image added by the click shows the hovered button's state at once";
}

} // namespace
