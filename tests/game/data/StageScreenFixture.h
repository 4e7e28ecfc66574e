/*
 * Runs the stage on a recording render device and lets a test act as a player would: it finds
 * objects by their scene path, clicks at their centres and steps the engine frame by frame. SetUp
 * fills the input pointer that Frame relies on, so no helper that runs frames works before it.
 * TearDown stops the stage and then puts back the queue and log settings, which are not tied to
 * one engine.
 */
#pragma once
// The shipped Stage scene with every system the program runs, driven by input frames, for
// the achievement screen and notice. The player's data arrives when a test hands it to the
// progress store; string tables load within a frame.

#include "engine/animation/Animator.h"
#include "engine/app/GameApp.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiResources.h"
#include "engine/ui/UiSystem.h"
#include "game/GameModule.h"
#include "game/data/ArchievementJson.h"
#include "game/data/DataManager.h"
#include "game/round/StageManager.h"
#include "support/EngineFixture.h"
#include "support/ShippedStage.h"

#include <string>
#include <vector>

namespace data_test {

using engine::InputEvent;
using engine::Vector2;
using A = game::ArchievementInfo::EID;

// Paths of object names from the root of the scene; renaming or moving one of these objects there
// breaks the lookup.
inline constexpr const char* START = "Canvas/Title Panel/Start Button";
inline constexpr const char* OPEN = "Canvas/Title Panel/Archievements Button";
inline constexpr const char* PANEL = "Canvas/Archievement Panel";
inline constexpr const char* LIST = "Canvas/Archievement Panel/Window/List";
inline constexpr const char* CLOSE = "Canvas/Archievement Panel/Window/Close Button";

class StageScreenFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets(); // a new engine forgets the queue's setting: it comes after
        engine::MainThreadQueue::Instance().SetWaitForPendingWork(true);
        testing_support::ShippedStage stage;
        // A fatal failure in the helper would otherwise only end the helper; this also ends SetUp,
        // before the input pointer is taken from a stage that did not start.
        ASSERT_NO_FATAL_FAILURE(testing_support::StartShippedStage(Eng(), _device, stage));
        _input = stage.Input;
    }
    void TearDown() override {
        testing_support::StopShippedStage(Eng());
        engine::MainThreadQueue::Instance().SetWaitForPendingWork(false);
        EngineFixture::TearDown();
        engine::Log::SetEnabled(true); // the stage's preparation switched it off
    }

    void Frame(const std::vector<InputEvent>& events = {}) {
        // The events belong to the frame opened here, so they are applied after this call and
        // before the step in which the systems read them.
        _input->BeginFrame();
        for (const InputEvent& e : events) {
            _input->Apply(e);
        }
        Step();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    // Press and release fall in the same frame, so the key is not held into the next one.
    void Tap(SDL_Scancode key) { Frame({InputEvent::KeyDown(key), InputEvent::KeyUp(key)}); }

    engine::GameObject& Object(const std::string& path) {
        engine::GameObject* object = GetScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    template <class T>
    T& Component(const std::string& path) {
        T* component = Object(path).GetComponent<T>();
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }
    engine::UiRect RectOf(const std::string& path) {
        return Component<engine::RectTransform>(path).WorldRect();
    }
    // Asks the UI which handler is found at the object's centre, so an object covered there by
    // another one is not clickable, even if it is active itself.
    bool IsClickable(const std::string& path) {
        const engine::Selectable* handler =
            Eng().GetSystem<engine::UiSystem>()->HandlerAt(RectOf(path).Center());
        return handler && &handler->GetGameObject() == &Object(path) && handler->IsInteractable();
    }
    void WaitForTitle() {
        // Stops at the first frame in which the start button can be clicked, and gives up after
        // 600.
        for (int i = 0; i < 600 && !IsClickable(START); ++i) {
            Frame();
        }
        ASSERT_TRUE(IsClickable(START)) << "the title never became ready";
    }
    void Click(Vector2 at) {
        // The pointer moves before the button goes down, and the release comes a frame later, so
        // the UI sees the press and the release in separate steps.
        Frame({InputEvent::PointerMoved(at), InputEvent::MouseDown(SDL_BUTTON_LEFT, at)});
        Frame({InputEvent::MouseUp(SDL_BUTTON_LEFT, at)});
    }
    void Click(const std::string& path) { Click(RectOf(path).Center()); }
    // A panel that is active itself but lies under an inactive parent counts as closed.
    bool IsOpen() { return Object(PANEL).ActiveInHierarchy(); }
    game::StageManager& Stage() { return *game::StageManager::Instance; }

    // The player's data as the back-end hands it over.
    static void Arrive(const game::ArchievementMap& records) {
        // Goes straight to the store without a login, and each call counts as one receipt.
        game::DataManager::OnBackendDataReceive(
            {{"Archievement", game::WriteArchievementJson(records)}});
    }
    static game::ArchievementProgress Record(A id, bool cleared, int progress) {
        game::ArchievementProgress record(id);
        record.bCleared = cleared;
        record.CurrentProgress = progress;
        return record;
    }

    engine::RecordingRenderDevice _device;
    engine::Input* _input = nullptr;
};

} // namespace data_test
