/*
 * Plays animation controllers on game objects: an AnimatorInstance supplies the clip and the time,
 * and the Animator, as its target, writes the values into transforms, visuals and active flags.
 * AnimationSystem steps the enabled animators through AdvanceBy, which writes a held clip's
 * constants straight out or else calls ApplyClip, where tracks are bound to their objects and
 * sampled. These bindings are pointers kept between frames: they hold while the clip is the same
 * and the scene's StructureVersion has not moved. The setters that take a path share the same
 * target entries.
 */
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

// The enabled animators: OnEnable adds, OnDisable removes. Whoever changes the list must also
// raise the stamp below, or an AnimationSystem goes on with its old copy.
std::vector<Handle<Animator>>& LiveAnimators() {
    static std::vector<Handle<Animator>> animators;
    return animators;
}

// Grows whenever LiveAnimators() may have changed or one of its animators went: an animation
// system's copy of the list made at one count holds for as long as the count stays.
std::uint64_t& LiveAnimatorsStamp() {
    static std::uint64_t stamp = 1;
    return stamp;
}

} // namespace

// An instance that is already there stays, so a controller set from code before Awake is not
// started over.
void Animator::Awake() {
    if (Controller.Value && !_instance) {
        SetController(Controller.Value);
    }
}

// Starts the controller from scratch and drops all that was found for the old one. The target
// entries and bound tracks point into the old controller's clips, so they must not survive it.
// _restScales is kept on purpose: the objects may now carry animated scales, which must not be
// taken for their resting ones.
void Animator::SetController(std::shared_ptr<const animation::AnimatorController> controller) {
    _instance = std::make_unique<animation::AnimatorInstance>(std::move(controller));
    _instance->SetTarget(this);
    _paths.clear();
    _trackTargets.clear();
    _self = {};
    _boundClip = nullptr;
    _boundTracks.clear();
    // The highest value stands for "not checked yet", so the next ApplyClip runs CheckTargets.
    _checkedVersion = ~std::uint64_t{0};
    _bBoundHeld = false;
    _bHeldLive = false;
    _bHeldChannels = false;
}

Animator::~Animator() {
    ++LiveAnimatorsStamp(); // a copy of the list may hold this one
}

void Animator::OnEnable() {
    LiveAnimators().emplace_back(this);
    ++LiveAnimatorsStamp();
}

void Animator::OnDisable() {
    ++LiveAnimatorsStamp();
    auto& list = LiveAnimators();
    // Also sweeps out handles whose animator is gone.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Handle<Animator>& h) { return !h || h.Get() == this; }),
               list.end());
}

void Animator::Advance(float dt) {
    if (_instance) {
        _instance->Update(dt);
    }
}

// Without a controller the setters do nothing and the getters answer 0, false or an empty name, so
// callers need not check first.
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
    // A negative index has to stop here: cast to size_t, -1 would become a huge one.
    if (!_instance || !_instance->Controller() || index < 0) {
        return 0.0f;
    }
    return _instance->Controller()->ClipLength(static_cast<std::size_t>(index));
}

// Finds the entry for a path, or nullptr when there is no such object. The returned pointer leads
// into _trackTargets and holds only until an entry is added there.
Animator::TrackTarget* Animator::Resolve(std::string_view path) {
    // Every track asks every frame, almost always for an object it found before and that is
    // still there: that answer stays small enough to inline.
    if (path.empty()) {
        if (_self.Object.Get() != &GetGameObject()) [[unlikely]] {
            _self.Object.Reset(&GetGameObject());
        }
        return &_self;
    }
    for (TrackTarget& t : _trackTargets) {
        // Compares the address and length of the text, not its characters. That is quick, and
        // works because a track hands over the same string each time; equal text stored elsewhere
        // merely gets an entry of its own.
        if (t.Path == path.data() && t.Length == path.size() && t.Object) {
            return &t;
        }
    }
    return ResolveAgain(path);
}

// The slow way: the path is new, or its object has gone. A gone object keeps its entry and is
// looked for by name again.
Animator::TrackTarget* Animator::ResolveAgain(std::string_view path) {
    auto known =
        std::find_if(_trackTargets.begin(), _trackTargets.end(), [path](const TrackTarget& t) {
            return t.Path == path.data() && t.Length == path.size();
        });
    if (known == _trackTargets.end()) {
        _trackTargets.push_back({path.data(), path.size(), {}});
        known = _trackTargets.end() - 1;
        _boundClip = nullptr; // the bound tracks' entries may have moved: bind again
    }
    if (!known->Object) {
        known->Object.Reset(ResolveByName(path));
        // The new object may have another visual while the scene's version is unchanged, so the
        // cached one is marked as out of date.
        known->VisualVersion = ~std::uint64_t{0};
    }
    return known->Object ? &*known : nullptr;
}

// Refreshes the entry's visual and colour field once per structure version; between changes it
// costs one comparison. WriteFrame and WriteColor read these cached fields without checking them,
// so this must have run first.
inline AnimatedVisual* Animator::VisualOf(TrackTarget& target, GameObject& object) {
    const std::uint64_t version = object.GetScene().StructureVersion();
    if (target.VisualVersion != version) {
        target.Visual = object.GetComponent<AnimatedVisual>();
        target.ColorField = target.Visual ? target.Visual->AnimatedColorField() : nullptr;
        target.VisualVersion = version;
        target.ShownFrameState = 0; // maybe another visual now
    }
    return target.Visual;
}

// Looks in _paths by the characters of the path, so entries with equal text share one search. A
// failed search is reported once but not remembered, so a child created later is still found.
GameObject* Animator::ResolveByName(std::string_view path) {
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

namespace {

// The entry of path, made from scale the first time: once per path and animator.
[[gnu::noinline]] const Vector3* KeepRestScale(std::map<std::string, Vector3, std::less<>>& scales,
                                               std::string_view path, Vector3 scale) {
    // Keyed by path text and kept in a map, whose entries do not move when others are added: the
    // returned pointer can be cached in a target and outlives the clearing of _trackTargets. If
    // the path is known, the scale passed in is ignored.
    auto it = scales.find(path);
    if (it == scales.end()) {
        it = scales.emplace(std::string(path), scale).first;
    }
    return &it->second;
}

} // namespace

// Every scale track asks every frame; after the first time the answer is kept.
inline Vector3 Animator::RestScale(TrackTarget& target) {
    // Must run before the first scale is written, while the object still has its own. With a
    // resting x of 2, a key of 0.5 gives 1 each frame; measured from the current scale it would
    // give 1, then 0.5, then 0.25.
    if (!target.Rest) [[unlikely]] {
        target.Rest = KeepRestScale(_restScales,
                                    std::string_view(target.Path ? target.Path : "", target.Length),
                                    target.Object->GetTransform().LocalScale());
    }
    return *target.Rest;
}

void Animator::ReportOnce(const std::string& key, const std::string& message) {
    // insert reports true only for a key that was not there, so a fault that recurs each frame is
    // logged once per animator.
    if (_reported.insert(key).second) {
        Log::Error(message);
    }
}

void Animator::SetSpriteFrame(std::string_view path, std::string_view frameName) {
    if (TrackTarget* track = Resolve(path)) {
        // Called for its effect: WriteFrame reads the visual that this brings up to date.
        VisualOf(*track, *track->Object);
        WriteFrame(*track, frameName);
    }
}

[[gnu::always_inline]] inline void Animator::WriteFrame(TrackTarget& track,
                                                        std::string_view frameName) {
    AnimatedVisual* visual = track.Visual;
    if (!visual) {
        ReportMissingFrame(PathOf(track), frameName);
        return;
    }
    // Skips the call when the same name, by address and length, was set last and the visual's
    // state has not changed since. State 0 means the visual cannot tell, so then the frame is set
    // again.
    if (track.ShownFrameState != 0 && track.ShownFrame == frameName.data() &&
        track.ShownFrameLength == frameName.size() &&
        visual->AnimatedFrameState() == track.ShownFrameState) {
        return; // still showing it
    }
    if (!visual->SetAnimatedFrame(frameName)) {
        // What the visual shows now is unknown here, so the next request has to go through.
        track.ShownFrameState = 0;
        ReportMissingFrame(PathOf(track), frameName);
        return;
    }
    track.ShownFrame = frameName.data();
    track.ShownFrameLength = frameName.size();
    // Read after the set, because it names the state which that set left behind.
    track.ShownFrameState = visual->AnimatedFrameState();
}

void Animator::ReportMissingFrame(std::string_view path, std::string_view frameName) {
    // The "frame:" prefix keeps this key apart from the bare path that a missing child is reported
    // under.
    ReportOnce("frame:" + std::string(path) + ":" + std::string(frameName),
               "Animator on '" + GetGameObject().Name + "': no sprite frame '" +
                   std::string(frameName) + "' at '" + std::string(path) + "'");
}

void Animator::ReportNothingToColour(std::string_view path) {
    ReportOnce("color:" + std::string(path), "Animator on '" + GetGameObject().Name +
                                                 "': nothing to colour at '" + std::string(path) +
                                                 "'");
}

// Prepares a clip for ApplyClip in two passes. The first makes an entry for each path, which may
// move the vector's contents; the second takes pointers to the entries. Taking them in the first
// pass could leave earlier ones dangling. The bound tracks also point into clip.Tracks, which must
// therefore stay unchanged while bound.
void Animator::Bind(const animation::AnimationClip& clip) {
    _boundTracks.clear();
    for (const AnimationTrack& track : clip.Tracks) {
        if (track.IsEmpty()) {
            continue; // writes nothing
        }
        const std::string_view path = track.Path;
        if (path.empty()) {
            _boundTracks.emplace_back().Track = &track;
            continue;
        }
        const bool bKnown =
            std::any_of(_trackTargets.begin(), _trackTargets.end(), [path](const TrackTarget& t) {
                return t.Path == path.data() && t.Length == path.size();
            });
        if (!bKnown) {
            _trackTargets.push_back({path.data(), path.size(), {}});
        }
        _boundTracks.emplace_back().Track = &track;
    }
    // Only now, with every entry made, do the entries stay where they are.
    for (BoundTrack& bound : _boundTracks) {
        const AnimationTrack& track = *bound.Track;
        // One key (and no more values or frames than that): every time samples the same.
        bound.bConstant =
            track.Times.size() == 1 && track.Values.size() <= 1 && track.Frames.size() <= 1;
        // KeyNear's hint is right only for rising times; a track without them is sampled the plain
        // way.
        bound.bIncreasing = track.HasIncreasingTimes();
        // Sampled once at time 0, which for a constant track is its value at any time. Other
        // tracks do not use these three.
        bound.Value = track.SampleFloat(0.0f);
        bound.bActive = track.SampleActive(0.0f);
        bound.Frame = track.SampleFrame(0.0f);
        const std::string_view path = track.Path;
        if (path.empty()) {
            bound.Target = &_self;
            continue;
        }
        bound.Target = &*std::find_if(_trackTargets.begin(), _trackTargets.end(),
                                      [path](const TrackTarget& t) {
                                          return t.Path == path.data() && t.Length == path.size();
                                      });
    }
    // A held clip writes the same values whatever the time. Active tracks are left out, since
    // switching an object can change the scene in the middle of the writing, which the short way
    // does not look for. A clip without keys counts as held and writes nothing.
    _bBoundHeld = std::all_of(_boundTracks.begin(), _boundTracks.end(), [](const BoundTrack& b) {
        return b.bConstant && b.Track->Target != AnimationTrack::Property::Active;
    });
    _bHeldLive = false;
    _bHeldChannels = false;
    _boundClip = &clip;
    _checkedVersion = ~std::uint64_t{0}; // entries may be new
}

namespace {

// The float inside the visual's colour that a track writes, or nullptr when the visual offers no
// field or the track is not a colour.
float* ChannelOf(Color* field, AnimationTrack::Property property) {
    if (!field) {
        return nullptr;
    }
    switch (property) {
    case AnimationTrack::Property::ColorR:
        return &field->r;
    case AnimationTrack::Property::ColorG:
        return &field->g;
    case AnimationTrack::Property::ColorB:
        return &field->b;
    case AnimationTrack::Property::ColorA:
        return &field->a;
    default:
        return nullptr;
    }
}

} // namespace

// Renews the raw pointers that the bound tracks write through. They are trusted until the scene's
// structure version changes, so ApplyClip and AdvanceBy compare the version before using them.
void Animator::CheckTargets(std::uint64_t version) {
    // This object is there while its animator runs: its entry needs no finding by path.
    if (!_self.Object) {
        _self.Object.Reset(&GetGameObject());
    }
    for (BoundTrack& bound : _boundTracks) {
        TrackTarget& target = *bound.Target;
        target.Live = target.Object.Get();
        bound.Channel = nullptr;
        if (target.Live) {
            VisualOf(target, *target.Live);
            bound.Channel = ChannelOf(target.ColorField, bound.Track->Target);
        }
    }
    _checkedVersion = version;
    _bHeldLive = HeldAndLive();
    // True when each bound track has a channel: AdvanceBy may then write the floats without
    // looking at properties or visuals.
    _bHeldChannels = _bHeldLive && std::all_of(_boundTracks.begin(), _boundTracks.end(),
                                               [](const BoundTrack& b) { return b.Channel; });
}

bool Animator::HeldAndLive() const {
    return _bBoundHeld && std::all_of(_boundTracks.begin(), _boundTracks.end(),
                                      [](const BoundTrack& b) { return b.Target->Live; });
}

// Tries again for an object that was missing at the last check; ApplyClip asks each time it meets
// such a track, so a child that turns up late starts moving then.
GameObject* Animator::FindLive(TrackTarget& target) {
    if (!FindAgain(target)) {
        return nullptr;
    }
    target.Live = target.Object.Get();
    VisualOf(target, *target.Live);
    return target.Live;
}

bool Animator::FindAgain(TrackTarget& target) {
    // The animator's own object has no path to search by.
    if (&target == &_self) {
        _self.Object.Reset(&GetGameObject());
        return true;
    }
    target.Object.Reset(ResolveByName(PathOf(target)));
    target.VisualVersion = ~std::uint64_t{0};
    return static_cast<bool>(target.Object);
}

void Animator::ApplyClip(const animation::AnimationClip& clip, float time) {
    // What clip.ApplyTo(time, *this) does, track by track in the same order, without finding
    // each track's object by its path again.
    if (&clip != _boundClip) [[unlikely]] {
        Bind(clip);
    }
    Scene& scene = GetGameObject().GetScene();
    if (scene.StructureVersion() != _checkedVersion) [[unlikely]] {
        CheckTargets(scene.StructureVersion());
    }
    bool bFoundAgain = false;
    for (BoundTrack& bound : _boundTracks) {
        const AnimationTrack& track = *bound.Track;
        TrackTarget& target = *bound.Target;
        GameObject* object = target.Live;
        if (!object) [[unlikely]] {
            object = FindLive(target);
            if (!object) {
                continue;
            }
            bFoundAgain = true;
        }
        switch (track.Target) {
        case AnimationTrack::Property::SpriteFrame:
            if (bound.bConstant) {
                WriteFrame(target, bound.Frame);
            } else if (bound.bIncreasing) {
                // The key is kept as the next hint. With keys at 0, 1 and 2, times 1.2 and 1.3
                // both fall on key 1, and the second finds it without a search.
                bound.Key = track.KeyNear(time, bound.Key);
                WriteFrame(target, track.FrameAt(bound.Key));
            } else {
                WriteFrame(target, track.SampleFrame(time));
            }
            break;
        case AnimationTrack::Property::Active:
            object->SetActive(bound.bConstant ? bound.bActive : track.SampleActive(time));
            // What that switched on or off may have made or ended objects.
            if (scene.StructureVersion() != _checkedVersion) [[unlikely]] {
                // The tracks after this one read target.Live, which has to be renewed before they
                // do.
                CheckTargets(scene.StructureVersion());
            }
            break;
        default: {
            float value = bound.Value;
            if (!bound.bConstant) {
                if (bound.bIncreasing) {
                    bound.Key = track.KeyNear(time, bound.Key);
                    value = track.SampleFloatAt(time, bound.Key);
                } else {
                    value = track.SampleFloat(time);
                }
            }
            WriteFloat(target, *object, track.Target, value);
            break;
        }
        }
    }
    if (bFoundAgain) [[unlikely]] {
        _bHeldLive = HeldAndLive(); // a held clip's last missing object may have come
        _bHeldChannels = false;     // (one found so does not write straight into its channel)
    }
}

// The short way for a held clip. It uses target.Live without a check, so it may run only while
// _bHeldLive is true and the structure version is the one last checked.
inline void Animator::WriteHeld() {
    for (const BoundTrack& bound : _boundTracks) {
        if (float* channel = bound.Channel) {
            *channel = bound.Value;
            continue;
        }
        TrackTarget& target = *bound.Target;
        const animation::AnimationTrack::Property property = bound.Track->Target;
        if (property == animation::AnimationTrack::Property::SpriteFrame) {
            WriteFrame(target, bound.Frame);
        } else {
            WriteFloat(target, *target.Live, property, bound.Value);
        }
    }
}

void Animator::SetFloat(std::string_view path, AnimationTrack::Property property, float value) {
    if (TrackTarget* track = Resolve(path)) {
        VisualOf(*track, *track->Object);
        WriteFloat(*track, *track->Object, property, value);
    }
}

[[gnu::always_inline]] inline void Animator::WriteFloat(TrackTarget& track, GameObject& object,
                                                        AnimationTrack::Property property,
                                                        float value) {
    Transform& t = object.GetTransform();
    switch (property) {
    case AnimationTrack::Property::PositionX: {
        // Read afresh each time, because the other axes may have been moved by other tracks or by
        // game code.
        const Vector3 p = t.LocalPosition();
        t.SetLocalPosition({value, p.y, p.z});
        return;
    }
    case AnimationTrack::Property::PositionY: {
        const Vector3 p = t.LocalPosition();
        t.SetLocalPosition({p.x, value, p.z});
        return;
    }
    case AnimationTrack::Property::PositionZ: {
        const Vector3 p = t.LocalPosition();
        t.SetLocalPosition({p.x, p.y, value});
        return;
    }
    case AnimationTrack::Property::Rotation:
        t.SetLocalRotation(value);
        return;
    case AnimationTrack::Property::ScaleX: {
        const Vector3 s = t.LocalScale();
        // Positions and rotation are written as they are, but a scale key is a factor of the
        // resting scale: resting x 2 and key 1.5 give 3. The other axes keep their current scale.
        t.SetLocalScale({RestScale(track).x * value, s.y, s.z});
        return;
    }
    case AnimationTrack::Property::ScaleY: {
        const Vector3 s = t.LocalScale();
        t.SetLocalScale({s.x, RestScale(track).y * value, s.z});
        return;
    }
    default:
        WriteColor(track, property, value);
        return;
    }
}

[[gnu::always_inline]] inline void
Animator::WriteColor(TrackTarget& track, AnimationTrack::Property property, float value) {
    AnimatedVisual* visual = track.Visual;
    if (!visual) {
        ReportNothingToColour(PathOf(track));
        return;
    }
    if (Color* field = track.ColorField) {
        // What the read, change and write below come to, for a visual that only keeps it.
        switch (property) {
        case AnimationTrack::Property::ColorR:
            field->r = value;
            return;
        case AnimationTrack::Property::ColorG:
            field->g = value;
            return;
        case AnimationTrack::Property::ColorB:
            field->b = value;
            return;
        case AnimationTrack::Property::ColorA:
            field->a = value;
            return;
        default:
            return;
        }
    }
    // The visual may do more than store the colour, so it is read whole, changed in one channel
    // and handed back through its setter.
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
        // Not a colour: leave without writing.
        return;
    }
    visual->SetAnimatedColor(c);
}

void Animator::SetActive(std::string_view path, bool bActive) {
    if (TrackTarget* track = Resolve(path)) {
        track->Object->SetActive(bActive);
    }
}

inline void Animator::AdvanceBy(float step) {
    // When AdvanceTime answers false, nothing is written and the objects keep what they have.
    if (!_instance || !_instance->AdvanceTime(step)) {
        return;
    }
    const animation::AnimationClip* clip = _instance->PoseClip();
    if (!clip) {
        return;
    }
    // All three must hold: the bound values belong to this clip, its objects were all found, and
    // no structure change has made their pointers stale. Otherwise ApplyClip puts right whichever
    // failed.
    if (clip == _boundClip && _bHeldLive &&
        GetGameObject().GetScene().StructureVersion() == _checkedVersion) [[likely]] {
        if (_bHeldChannels) {
            // Most held clips only hold colour channels (a hidden icon's alpha).
            for (const BoundTrack& bound : _boundTracks) {
                *bound.Channel = bound.Value;
            }
        } else {
            WriteHeld(); // what ApplyClip would write, whatever the time
        }
        return;
    }
    ApplyClip(*clip, _instance->PoseTime(*clip));
}

void AnimationSystem::OnFrameStep() {
    // Worked out once, so all animators advance by the same step in this frame.
    const float step = animation::AnimatorInstance::StepOf(Time::DeltaTime());
    // A copy: an animation may switch objects (and so animators) on or off. Plain pointers
    // do: nothing is freed before the frame ends, and switched-off ones are skipped. It is
    // made again only after an animator came, went or was freed since it was last made.
    std::vector<Animator*>& animators = _advancing;
    if (_advancingStamp != LiveAnimatorsStamp()) [[unlikely]] {
        animators.clear();
        for (const Handle<Animator>& h : LiveAnimators()) {
            if (Animator* a = h.Get()) {
                animators.push_back(a);
            }
        }
        // An animator enabled during the loop below moves the stamp past this one, so the next
        // frame makes the copy again and takes it in.
        _advancingStamp = LiveAnimatorsStamp();
    }
    for (Animator* a : animators) {
        // Asked just before each step, because an animator earlier in the loop may have switched
        // this one off or begun to destroy its object.
        if (a->IsActiveAndEnabled() && !a->GetGameObject().IsDestroying()) {
            a->AdvanceBy(step);
        }
    }
}

// Makes "Animator" known to the component registry and teaches Assets to load controllers. The
// loader answers with a controller and an error text; a path that the engine cannot resolve gives
// nullptr and a message that names it.
void RegisterAnimationComponents() {
    ComponentRegistry::Global().Register<Animator>("Animator");
    Assets::SetLoader<animation::AnimatorController>(
        [](std::string_view path)
            -> std::pair<std::shared_ptr<const animation::AnimatorController>, std::string> {
            Engine* engine = Engine::CurrentOrNull();
            // Without a running engine the path is used as given.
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
