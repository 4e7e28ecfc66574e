#pragma once
// The scene component that runs an animation state machine on its object and
// children. Settings: "Controller" (a *.controller.json asset). Scale tracks are factors of
// the object's own scale (the one it had before the animator first scaled it). Animators advance
// after the frame steps, by scaled game time, so they stand still while paused.

#include "engine/animation/AnimatorInstance.h"
#include "engine/core/Component.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Fields.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

class Animator final : public Component, private animation::IAnimationTarget {
public:
    AssetRef<animation::AnimatorController> Controller;

    void VisitFields(FieldVisitor& v) override { v.Field("Controller", Controller); }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value);
    void SetBool(std::string_view name, bool bValue);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool Play(std::string_view stateName);
    bool IsInState(std::string_view stateName) const;
    std::string_view CurrentStateName() const;

    // The controller's clips in their order (the first clip is index 0).
    int ClipCount() const;
    float ClipLength(int index) const; // seconds; 0 when there is no such clip

    // Replaces the controller at run time (tests, code-built objects).
    void SetController(std::shared_ptr<const animation::AnimatorController> controller);
    // Advances by dt seconds; the AnimationSystem calls it every frame.
    void Advance(float dt);

private:
    void SetSpriteFrame(std::string_view path, std::string_view frameName) override;
    void SetFloat(std::string_view path, animation::AnimationTrack::Property property,
                  float value) override;
    void SetActive(std::string_view path, bool bActive) override;
    GameObject* Resolve(std::string_view path);
    // The target's scale before this animator first scaled it: scale tracks multiply it, so a
    // template's own size (a candy at 0.45) survives a clip that animates scale.
    Vector3 RestScale(std::string_view path, const Transform& target);
    void ReportOnce(const std::string& key, const std::string& message);

    std::unique_ptr<animation::AnimatorInstance> _instance;
    std::map<std::string, Handle<GameObject>, std::less<>> _paths;
    std::map<std::string, Vector3, std::less<>> _restScales;
    std::set<std::string> _reported;
};

// Advances every enabled Animator once per frame, after the frame steps.
class AnimationSystem final : public EngineSystem {
public:
    void OnFrameStep() override;
};

// Registers the Animator component and the loader of *.controller.json assets.
void RegisterAnimationComponents();

} // namespace engine
