// An engine's systems are looked up by type every frame, and the answer is remembered: it
// must always be this engine's first system of that type, also for an engine made where
// another one was, and for a system added after a look that found none.

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// Each writes down the hooks it overrides, as "name:hook".
struct HookLog {
    std::vector<std::string> Lines;
};
class Renders : public EngineSystem {
public:
    Renders(HookLog& log, std::string name) : Log(log), Name(std::move(name)) {}
    void OnRender() override { Log.Lines.push_back(Name + ":render"); }

protected:
    HookLog& Log;
    std::string Name;
};
// Inherits the render hook and adds two, one of them kept private.
class Steps final : public Renders {
public:
    using Renders::Renders;
    void OnFixedStep() override { Log.Lines.push_back(Name + ":fixed"); }

private:
    void OnFrameBegin() override { Log.Lines.push_back(Name + ":begin"); }
};
// Adds a system the first time its frame ends.
class Adds final : public EngineSystem {
public:
    Adds(Engine& engine, HookLog& log) : _engine(engine), _log(log) {}
    void OnFrameEnd() override {
        _log.Lines.push_back("adds:end");
        if (!_isDone) {
            _isDone = true;
            _engine.AddSystem(std::make_unique<Renders>(_log, "late"));
        }
    }

private:
    Engine& _engine;
    HookLog& _log;
    bool _isDone = false;
};

TEST(EngineSystemsTest, EachSystemHearsTheHooksItsClassOverridesInTheOrderSystemsWereAdded) {
    HookLog log;
    Engine engine;
    engine.AddSystem(std::make_unique<Steps>(log, "steps"));
    engine.AddSystem(std::make_unique<Renders>(log, "renders"));
    // Handed over as its base: its own class is not known, so it hears everything it has.
    engine.AddSystem(std::unique_ptr<EngineSystem>(std::make_unique<Steps>(log, "based")));
    engine.AddSystem(std::make_unique<Adds>(engine, log));
    engine.AddSystem(std::make_unique<Counter>()); // hears nothing, and breaks nothing
    engine.Tick(0.02);
    const std::vector<std::string> first{"steps:begin",    "based:begin",  "steps:fixed",
                                         "based:fixed",    "adds:end",     "steps:render",
                                         "renders:render", "based:render", "late:render"};
    EXPECT_EQ(log.Lines, first) << "one fixed step; the late one renders in the frame it came";
    log.Lines.clear();
    engine.Tick(0.0);
    const std::vector<std::string> second{"steps:begin",  "based:begin",    "adds:end",
                                          "steps:render", "renders:render", "based:render",
                                          "late:render"};
    EXPECT_EQ(log.Lines, second) << "no fixed step";
}

} // namespace
