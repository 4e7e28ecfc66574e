#include "engine/animation/Animator.h"

#include "engine/animation/AnimatedVisual.h"
#include "engine/animation/AnimatorControllerLoader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

using animation::AnimationTrack;

std::vector<Handle<Animator>>& LiveAnimators() {
    static std::vector<Handle<Animator>> animators;
    return animators;
}

} // namespace

void Animator::Awake() {
    if (Controller.Value && !_instance) {
        SetController(Controller.Value);
    }
}

void Animator::SetController(std::shared_ptr<const animation::AnimatorController> controller) {
    _instance = std::make_unique<animation::AnimatorInstance>(std::move(controller));
    _instance->SetTarget(this);
    _paths.clear();
}

void Animator::OnEnable() {
    LiveAnimators().emplace_back(this);
}

void Animator::OnDisable() {
    auto& list = LiveAnimators();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Handle<Animator>& h) { return !h || h.Get() == this; }),
               list.end());
}

void Animator::Advance(float dt) {
    if (_instance) {
        _instance->Update(dt);
    }
}

void Animator::SetFloat(std::string_view name, float value) {
    if (_instance) {
        _instance->SetFloat(name, value);
    }
}
void Animator::SetInt(std::string_view name, int value) {
    if (_instance) {
        _instance->SetInt(name, value);
    }
}
void Animator::SetBool(std::string_view name, bool bValue) {
    if (_instance) {
        _instance->SetBool(name, bValue);
    }
}
void Animator::SetTrigger(std::string_view name) {
    if (_instance) {
        _instance->SetTrigger(name);
    }
}
void Animator::ResetTrigger(std::string_view name) {
    if (_instance) {
        _instance->ResetTrigger(name);
    }
}
float Animator::GetFloat(std::string_view name) const {
    return _instance ? _instance->GetFloat(name) : 0.0f;
}
int Animator::GetInt(std::string_view name) const {
    return _instance ? _instance->GetInt(name) : 0;
}
bool Animator::GetBool(std::string_view name) const {
    return _instance && _instance->GetBool(name);
}
bool Animator::Play(std::string_view stateName) {
    return _instance && _instance->Play(stateName);
}
bool Animator::IsInState(std::string_view stateName) const {
    return _instance && _instance->IsInState(stateName);
}
std::string_view Animator::CurrentStateName() const {
    return _instance ? _instance->CurrentStateName() : std::string_view{};
}

int Animator::ClipCount() const {
    return _instance && _instance->Controller()
               ? static_cast<int>(_instance->Controller()->ClipCount())
               : 0;
}

float Animator::ClipLength(int index) const {
    if (!_instance || !_instance->Controller() || index < 0) {
        return 0.0f;
    }
    return _instance->Controller()->ClipLength(static_cast<std::size_t>(index));
}

GameObject* Animator::Resolve(std::string_view path) {
    if (path.empty()) {
        return &GetGameObject();
    }
    auto it = _paths.find(path);
    if (it != _paths.end() && it->second) {
        return it->second.Get();
    }
    GameObject* found = GetGameObject().FindChild(path);
    if (!found) {
        ReportOnce(std::string(path), "Animator on '" + GetGameObject().Name + "': no child at '" +
                                          std::string(path) + "'");
        return nullptr;
    }
    _paths[std::string(path)] = Handle<GameObject>(found);
    return found;
}

Vector3 Animator::RestScale(std::string_view path, const Transform& target) {
    auto it = _restScales.find(path);
    if (it == _restScales.end()) {
        it = _restScales.emplace(std::string(path), target.LocalScale()).first;
    }
    return it->second;
}

void Animator::ReportOnce(const std::string& key, const std::string& message) {
    if (_reported.insert(key).second) {
        Log::Error(message);
    }
}

void Animator::SetSpriteFrame(std::string_view path, std::string_view frameName) {
    GameObject* target = Resolve(path);
    if (!target) {
        return;
    }
    AnimatedVisual* visual = target->GetComponent<AnimatedVisual>();
    if (!visual || !visual->SetAnimatedFrame(frameName)) {
        ReportOnce("frame:" + std::string(path) + ":" + std::string(frameName),
                   "Animator on '" + GetGameObject().Name + "': no sprite frame '" +
                       std::string(frameName) + "' at '" + std::string(path) + "'");
    }
}

void Animator::SetFloat(std::string_view path, AnimationTrack::Property property, float value) {
    GameObject* target = Resolve(path);
    if (!target) {
        return;
    }
    Transform& t = target->GetTransform();
    Vector3 p = t.LocalPosition();
    Vector3 s = t.LocalScale();
    switch (property) {
    case AnimationTrack::Property::PositionX:
        t.SetLocalPosition({value, p.y, p.z});
        return;
    case AnimationTrack::Property::PositionY:
        t.SetLocalPosition({p.x, value, p.z});
        return;
    case AnimationTrack::Property::PositionZ:
        t.SetLocalPosition({p.x, p.y, value});
        return;
    case AnimationTrack::Property::Rotation:
        t.SetLocalRotation(value);
        return;
    case AnimationTrack::Property::ScaleX:
        t.SetLocalScale({RestScale(path, t).x * value, s.y, s.z});
        return;
    case AnimationTrack::Property::ScaleY:
        t.SetLocalScale({s.x, RestScale(path, t).y * value, s.z});
        return;
    default:
        break;
    }
    AnimatedVisual* visual = target->GetComponent<AnimatedVisual>();
    if (!visual) {
        ReportOnce("color:" + std::string(path), "Animator on '" + GetGameObject().Name +
                                                     "': nothing to colour at '" +
                                                     std::string(path) + "'");
        return;
    }
    Color c = visual->GetAnimatedColor();
    switch (property) {
    case AnimationTrack::Property::ColorR:
        c.r = value;
        break;
    case AnimationTrack::Property::ColorG:
        c.g = value;
        break;
    case AnimationTrack::Property::ColorB:
        c.b = value;
        break;
    case AnimationTrack::Property::ColorA:
        c.a = value;
        break;
    default:
        return;
    }
    visual->SetAnimatedColor(c);
}

void Animator::SetActive(std::string_view path, bool bActive) {
    if (GameObject* target = Resolve(path)) {
        target->SetActive(bActive);
    }
}

void AnimationSystem::OnFrameStep() {
    const float dt = Time::DeltaTime();
    // Copy: an animation may switch objects (and so animators) on or off.
    const std::vector<Handle<Animator>> animators = LiveAnimators();
    for (const Handle<Animator>& h : animators) {
        Animator* a = h.Get();
        if (a && a->IsActiveAndEnabled() && !a->GetGameObject().IsDestroying()) {
            a->Advance(dt);
        }
    }
}

void RegisterAnimationComponents() {
    ComponentRegistry::Global().Register<Animator>("Animator");
    Assets::SetLoader<animation::AnimatorController>(
        [](std::string_view path)
            -> std::pair<std::shared_ptr<const animation::AnimatorController>, std::string> {
            Engine* engine = Engine::CurrentOrNull();
            const std::string full = engine ? engine->ResolveAssetPath(path) : std::string(path);
            if (full.empty()) {
                return {nullptr, "animation controller '" + std::string(path) + "' not found"};
            }
            animation::ControllerLoadResult result =
                animation::AnimatorControllerLoader::FromFile(full);
            return {result.Controller, result.Error};
        });
}

} // namespace engine
