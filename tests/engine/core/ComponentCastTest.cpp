// Lookups by type remember, per class, whether it converts to the requested type: they must
// still find exactly what dynamic_cast finds, for classes, their bases, interfaces that are
// not components (also through a second base), and on any thread.

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace engine;

namespace {

struct Drawable {
    virtual ~Drawable() = default;
    virtual int Depth() const = 0;
};
struct Walker : Component {};
struct Runner : Walker {};
struct Painted : Component, Drawable {
    int Depth() const override { return 3; }
};
struct PaintedRunner : Runner, Drawable {
    int Depth() const override { return 7; }
};

TEST(ComponentCastTest, LookupsFindWhatDynamicCastFinds) {
    Scene scene("Casts");
    GameObject& a = scene.CreateObject("a");
    Walker& walker = a.AddComponent<Walker>();
    Painted& painted = a.AddComponent<Painted>();
    GameObject& b = scene.CreateObject("b");
    PaintedRunner& both = b.AddComponent<PaintedRunner>();
    Runner& runner = b.AddComponent<Runner>();

    // Twice: the first pass works the answers out, the second reads them back.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(a.GetComponent<Walker>(), &walker) << pass;
        EXPECT_EQ(a.GetComponent<Runner>(), nullptr) << pass;
        EXPECT_EQ(a.GetComponent<Drawable>(), static_cast<Drawable*>(&painted)) << pass;
        EXPECT_EQ(a.GetComponent<Drawable>()->Depth(), 3) << pass;
        EXPECT_EQ(b.GetComponent<Walker>(), static_cast<Walker*>(&both)) << pass;
        EXPECT_EQ(b.GetComponent<Drawable>()->Depth(), 7) << pass;
        EXPECT_EQ(b.GetComponents<Runner>(), (std::vector<Runner*>{&both, &runner})) << pass;
        EXPECT_EQ(b.GetComponents<Component>().size(), 2u) << pass;
        EXPECT_EQ(b.GetComponent<Painted>(), nullptr) << pass;
        const Component& c = runner;
        EXPECT_EQ(c.As<Walker>(), &runner) << pass;
        EXPECT_EQ(c.As<Drawable>(), nullptr) << pass;
    }
}

TEST(ComponentCastTest, EveryThreadGetsTheSameAnswers) {
    Scene scene("Threads");
    GameObject& o = scene.CreateObject("o");
    PaintedRunner& both = o.AddComponent<PaintedRunner>();
    std::vector<const void*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] { seen[i] = o.GetComponent<Drawable>(); });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (const void* found : seen) {
        EXPECT_EQ(found, static_cast<Drawable*>(&both));
    }
}

// Many classes: more than attaching keeps the slots of at once.
template <int N>
struct Numbered : Component {};

template <int... N>
void ExpectEachFindsOnlyItself(std::integer_sequence<int, N...>) {
    constexpr int COUNT = sizeof...(N);
    Scene scene("Numbered");
    // Attached forwards and backwards, over and over, so each class is attached again after
    // others took its place among those kept.
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        GameObject& forward = scene.CreateObject("forward");
        const std::vector<Component*> forwards = {&forward.AddComponent<Numbered<N>>()...};
        GameObject& backward = scene.CreateObject("backward");
        const std::vector<std::function<Component*()>> adds = {
            [&backward] { return &backward.AddComponent<Numbered<N>>(); }...};
        std::vector<Component*> backwards(adds.size());
        for (size_t i = adds.size(); i-- > 0;) {
            backwards[i] = adds[i]();
        }
        EXPECT_EQ((std::vector<Component*>{forward.GetComponent<Numbered<N>>()...}), forwards);
        EXPECT_EQ((std::vector<Component*>{backward.GetComponent<Numbered<N>>()...}), backwards);
        // None is taken for another class.
        EXPECT_EQ((std::vector<Component*>{
                      forwards[N]->template As<Numbered<(N + 1) % COUNT>>()...,
                      backwards[N]->template As<Numbered<(N + COUNT - 1) % COUNT>>()...}),
                  std::vector<Component*>(2 * COUNT, nullptr));
    }
}

TEST(ComponentCastTest, ManyClassesAttachedInAnyOrderEachFindOnlyThemselves) {
    ExpectEachFindsOnlyItself(std::make_integer_sequence<int, 100>());
}

} // namespace
