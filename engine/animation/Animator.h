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
#include <vector>

namespace engine {

class AnimatedVisual;

// A parameter's name that remembers where the animator it was last set on keeps it: game code
// setting a parameter every step keeps one per animator and skips the lookup by name. Setting
// it on another animator, or after the controller changed, looks the name up again.
class AnimatorParameter {
public:
    explicit AnimatorParameter(std::string_view name) : _name(name) {}
    const std::string& Name() const { return _name; }

private:
    friend class Animator;
    std::string _name;
    animation::AnimatorInstance::ParameterSlot _slot;
};

class Animator final : public Component, private animation::IAnimationTarget {
public:
    AssetRef<animation::AnimatorController> Controller;

    ~Animator() override;

    void VisitFields(FieldVisitor& v) override { v.Field("Controller", Controller); }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value);
    void SetBool(std::string_view name, bool bValue);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetFloat(AnimatorParameter& parameter, float value) {
        if (_instance) {
            _instance->SetFloat(parameter._slot, parameter._name, value);
        }
    }
    void SetBool(AnimatorParameter& parameter, bool bValue) {
        if (_instance) {
            _instance->SetBool(parameter._slot, parameter._name, bValue);
        }
    }
    void SetTrigger(AnimatorParameter& parameter) {
        if (_instance) {
            _instance->SetTrigger(parameter._slot, parameter._name);
        }
    }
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
    // A clip writes straight into this animator (ApplyClip), not through the interface.
    friend class animation::AnimationClip;
    // Advances every animator by one step, worked out once (AnimatorInstance::StepOf).
    friend class AnimationSystem;
    // Advance, writing the pose here without going through the target interface.
    void AdvanceBy(float step);

    // The objects tracks name, by where their path text lives in the controller (which never
    // changes), so a track finds its object again without comparing text.
    struct TrackTarget {
        const char* Path = nullptr;
        size_t Length = 0;
        Handle<GameObject> Object;
        // The object's visual, as of a scene structure version (nothing came or went since).
        AnimatedVisual* Visual = nullptr;
        std::uint64_t VisualVersion = ~std::uint64_t{0};
        // The visual's colour when it can be written straight (AnimatedColorField).
        Color* ColorField = nullptr;
        const Vector3* Rest = nullptr; // in _restScales, whose entries never move
        // Object, as of _checkedVersion: alive, its Visual looked up at that version. nullptr
        // when it was gone or not found then (looked for again on use).
        GameObject* Live = nullptr;
        // The frame name (living in the controller) last written into Visual, and the visual's
        // AnimatedFrameState() right after: while both hold, writing it again changes nothing.
        const char* ShownFrame = nullptr;
        size_t ShownFrameLength = 0;
        std::uint64_t ShownFrameState = 0;
    };
    // A track of the clip applied last, with the entry of the object it drives: applying the
    // same clip again (every frame) goes straight to its objects instead of by path.
    struct BoundTrack {
        const animation::AnimationTrack* Track = nullptr;
        TrackTarget* Target = nullptr; // _self or in _trackTargets, which grows only in Bind
        // A track of one key writes it whatever the time: sampled once, when bound.
        bool bConstant = false;
        // The keys' times increase, so Key is where the next sample is looked for first.
        bool bIncreasing = false;
        bool bActive = true;
        std::size_t Key = 0; // of the last sample
        float Value = 0.0f;
        std::string_view Frame;
        // The channel of the target's ColorField this track writes, as of _checkedVersion
        // (nullptr: not a colour track, or no such field then).
        float* Channel = nullptr;
    };
    void SetSpriteFrame(std::string_view path, std::string_view frameName) override;
    void SetFloat(std::string_view path, animation::AnimationTrack::Property property,
                  float value) override;
    void SetActive(std::string_view path, bool bActive) override;
    void ApplyClip(const animation::AnimationClip& clip, float time) override;
    // Lays out _boundTracks for clip: an entry for each path, its object found when first used.
    [[gnu::noinline]] void Bind(const animation::AnimationClip& clip);
    // Every bound track's object and visual as of the scene's structure version: while that
    // stays, no object can have gone and no visual come or gone, so a frame uses them as found.
    [[gnu::noinline]] void CheckTargets(std::uint64_t version);
    // _bHeldLive's answer as of now: the bound tracks all hold one value, and every one's
    // object was there as of _checkedVersion.
    bool HeldAndLive() const;
    // ApplyClip for the bound clip while _bHeldLive and the structure is still that of
    // _checkedVersion: the same writes in the same order, from the values sampled at Bind.
    void WriteHeld();
    // The writes of one track into its entry's object, which exists, and whose Visual and
    // ColorField are up to date (VisualOf).
    void WriteFrame(TrackTarget& target, std::string_view frameName);
    void WriteFloat(TrackTarget& target, GameObject& object,
                    animation::AnimationTrack::Property property, float value);
    void WriteColor(TrackTarget& target, animation::AnimationTrack::Property property, float value);
    // For an entry whose object has gone (or was never found): the object now at its path.
    [[gnu::noinline]] bool FindAgain(TrackTarget& target);
    // FindAgain for ApplyClip: the object found, with its visual, kept as Live; or nullptr.
    [[gnu::noinline]] GameObject* FindLive(TrackTarget& target);
    static std::string_view PathOf(const TrackTarget& target) {
        return target.Path ? std::string_view(target.Path, target.Length) : std::string_view{};
    }
    // The reports of the writes above, kept out of their way.
    [[gnu::cold, gnu::noinline]] void ReportMissingFrame(std::string_view path,
                                                         std::string_view frameName);
    [[gnu::cold, gnu::noinline]] void ReportNothingToColour(std::string_view path);
    // path is a track's, living in the controller. The entry of its object, or nullptr when
    // there is none at that path.
    inline TrackTarget* Resolve(std::string_view path);
    // Resolve's way for a path not seen yet, or whose object has gone.
    [[gnu::noinline]] TrackTarget* ResolveAgain(std::string_view path);
    AnimatedVisual* VisualOf(TrackTarget& target, GameObject& object);
    GameObject* ResolveByName(std::string_view path);
    // The target's scale before this animator first scaled it: scale tracks multiply it, so a
    // template's own size (a candy at 0.45) survives a clip that animates scale.
    Vector3 RestScale(TrackTarget& target);
    void ReportOnce(const std::string& key, const std::string& message);

    std::unique_ptr<animation::AnimatorInstance> _instance;
    std::map<std::string, Handle<GameObject>, std::less<>> _paths;
    std::vector<TrackTarget> _trackTargets;
    TrackTarget _self;                                    // the empty path: this object
    const animation::AnimationClip* _boundClip = nullptr; // in the controller, or null
    std::vector<BoundTrack> _boundTracks;
    // The structure version CheckTargets last looked at _boundTracks' objects in.
    std::uint64_t _checkedVersion = ~std::uint64_t{0};
    // Every track of _boundClip has one key and none switches objects (set by Bind): its
    // writes are the same every frame.
    bool _bBoundHeld = false;
    // _bBoundHeld, and every bound track's object was live as of _checkedVersion (its Live
    // and Visual found): while that version holds, WriteHeld may stand in for ApplyClip.
    bool _bHeldLive = false;
    // _bHeldLive, and every bound track writes straight into a colour channel (Channel).
    bool _bHeldChannels = false;
    // By path, kept across controller changes: the object's own scale stays its own.
    std::map<std::string, Vector3, std::less<>> _restScales;
    std::set<std::string> _reported;
};

// Advances every enabled Animator once per frame, after the frame steps.
class AnimationSystem final : public EngineSystem {
public:
    void OnFrameStep() override;

private:
    std::vector<Animator*> _advancing;
    std::uint64_t _advancingStamp = 0; // LiveAnimatorsStamp() when _advancing was made
};

// Registers the Animator component and the loader of *.controller.json assets.
void RegisterAnimationComponents();

} // namespace engine
