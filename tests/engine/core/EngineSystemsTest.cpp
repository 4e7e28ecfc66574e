// An engine's systems are looked up by type every frame, and the answer is remembered: it
// must always be this engine's first system of that type, also for an engine made where
// another one was, and for a system added after a look that found none.

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace engine;

namespace {

class Counter : public EngineSystem {};
class Other : public EngineSystem {};
class SpecialCounter : public Counter {};

TEST(EngineSystemsTest, ALookUpByTypeAlwaysFindsThisEnginesFirstOfThatType) {
    std::optional<Engine> engine;
    engine.emplace();
    EXPECT_EQ(engine->GetSystem<Counter>(), nullptr);
    Other& other = engine->AddSystem(std::make_unique<Other>());
    EXPECT_EQ(engine->GetSystem<Counter>(), nullptr) << "none yet";
    Counter& first = engine->AddSystem(std::make_unique<SpecialCounter>());
    EXPECT_EQ(engine->GetSystem<Counter>(), &first) << "added after a look that found none";
    engine->AddSystem(std::make_unique<Counter>());
    EXPECT_EQ(engine->GetSystem<Counter>(), &first) << "the first of the type stays the first";
    EXPECT_EQ(engine->GetSystem<Other>(), &other);

    // Engines one after the other, likely at the same address.
    for (int i = 0; i < 3; ++i) {
        engine.reset();
        engine.emplace();
        EXPECT_EQ(engine->GetSystem<Counter>(), nullptr) << i;
        EXPECT_EQ(engine->GetSystem<Other>(), nullptr) << i;
        Counter& next = engine->AddSystem(std::make_unique<Counter>());
        EXPECT_EQ(engine->GetSystem<Counter>(), &next) << i;
    }
}

} // namespace
