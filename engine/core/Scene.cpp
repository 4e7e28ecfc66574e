#include "engine/core/Scene.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <atomic>
#include <bit>

namespace engine {

Scene::Scene(std::string name) : _name(std::move(name)) {}

std::uint64_t Scene::NextStructureVersion() {
    static std::atomic<std::uint64_t> clock{0};
    return clock.fetch_add(1, std::memory_order_relaxed) + 1;
}

Scene::~Scene() {
    // Objects that were never destroyed through the frame (tests, early exits) still
    // get their destruction steps.
    if (!_objects.empty()) {
        UnloadAll();
    }
}

void Scene::OnStructureChanged(const GameObject& object, bool removed) {
    _structureVersion = NextStructureVersion();
    // Kept for readers that come back now and then; one that stays away this long looks at
    // everything again anyway.
    constexpr std::size_t MOST_KEPT = 8192;
    if (_changes.size() >= MOST_KEPT) {
        const auto kept = _changes.begin() + MOST_KEPT / 2;
        _changesFrom = (kept - 1)->Version;
        _changes.erase(_changes.begin(), kept);
    }
    _changes.push_back({_structureVersion, object._serial, &object, removed});
}

bool Scene::ChangesSince(std::uint64_t since, std::span<const StructureChange>& changes) const {
    const auto after =
        std::upper_bound(_changes.begin(), _changes.end(), since,
                         [](std::uint64_t v, const StructureChange& c) { return v < c.Version; });
    // Versions are shared by all scenes: only one this scene had, and still keeps the
    // changes after, can be brought up to date.
    const bool known =
        since == _changesFrom || (after != _changes.begin() && (after - 1)->Version == since);
    if (!known) {
        return false;
    }
    changes = std::span<const StructureChange>(after, _changes.end());
    return true;
}

GameObject& Scene::AdoptObject(std::unique_ptr<GameObject> object) {
    object->_serial = ++_objectSerial;
    _objects.push_back(std::move(object));
    OnStructureChanged(*_objects.back());
    return *_objects.back();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    GameObject& o = AdoptObject(std::make_unique<GameObject>(*this, std::move(name)));
    if (parent) {
        o.GetTransform().SetParent(parent, false);
    }
    return o;
}

GameObject& Scene::Instantiate(const Template& source, Vector3 position, float rotation,
                               Transform* parent) {
    std::string error;
    GameObject* root = SceneLoader::Instantiate(*this, source, position, rotation, parent, error);
    if (!root) {
        Log::Error("Instantiate '" + source.Name + "' failed: " + error);
        GameObject& empty = CreateObject(source.Name, parent);
        empty.GetTransform().SetPosition(position);
        return empty;
    }
    return *root;
}

GameObject& Scene::Instantiate(const TemplateRef& source, Vector3 position, float rotation,
                               Transform* parent) {
    if (!source.Value) {
        Log::Error("Instantiate failed: template '" + source.Name + "' is not set");
        GameObject& empty =
            CreateObject(source.Name.empty() ? "(missing template)" : source.Name, parent);
        empty.GetTransform().SetPosition(position);
        return empty;
    }
    return Instantiate(*source.Value, position, rotation, parent);
}

void Scene::MarkForDestruction(GameObject& object) {
    OnStructureChanged(object);
    object._isDestroying = true;
    for (Transform* child : object.GetTransform().Children()) {
        MarkForDestruction(child->GetGameObject());
    }
}

void Scene::Destroy(GameObject& object) {
    if (object._isDestroying) {
        return;
    }
    MarkForDestruction(object);
    _destroyQueue.emplace_back(&object);
}

void Scene::Destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds <= 0.0f) {
        Destroy(object);
        return;
    }
    Engine* engine = Engine::CurrentOrNull();
    const double now = engine ? engine->GetClock().Now() : 0.0;
    _timedDestruction.push_back({now + delaySeconds, _timedSequence++, Handle<GameObject>(object)});
}

void Scene::Destroy(Component& component) {
    if (component._isDestroying) {
        return;
    }
    component._isDestroying = true;
    _componentDestroyQueue.emplace_back(&component);
}

GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& o : _objects) {
        if (!o->GetTransform().Parent() && !o->IsDestroying() && o->Name == rootName) {
            if (slash == std::string_view::npos) {
                return o.get();
            }
            if (GameObject* found = o->FindChild(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

void Scene::AddTemplate(std::shared_ptr<const Template> t) {
    std::string name = t->Name;
    _templates[std::move(name)] = std::move(t);
}

std::shared_ptr<const Template> Scene::FindTemplate(std::string_view name) const {
    auto it = _templates.find(name);
    return it == _templates.end() ? nullptr : it->second;
}

void Scene::QueueStart(Component& component) {
    _pendingStart.emplace_back(&component);
}

void Scene::RunStartSteps() {
    while (!_pendingStart.empty()) {
        std::vector<Handle<Component>> batch;
        batch.swap(_pendingStart);
        for (const Handle<Component>& h : batch) {
            Component* c = h.Get();
            if (!c || c->_started || !c->IsActiveAndEnabled() ||
                c->GetGameObject().IsDestroying()) {
                continue; // switched off again: queued anew when switched on
            }
            c->_started = true;
            c->Start();
        }
    }
}

void Scene::RebuildStepLists() {
    // All three at once: a change stales them together, and one walk over the objects is
    // most of the cost. An object whose components have none of the steps is passed over
    // (what an object keeps of its components' callbacks always covers each of theirs).
    constexpr std::uint8_t STEPS =
        Component::CALLS_FIXED_UPDATE | Component::CALLS_UPDATE | Component::CALLS_LATE_UPDATE;
    static_assert(STEPS == 0x7);
    for (StepList& list : _stepLists) {
        list.Components.clear();
        list.Version = _structureVersion;
    }
    for (const auto& o : _objects) {
        if ((o->_componentCallbacks & STEPS) == 0) {
            continue;
        }
        for (const auto& c : o->_components) {
            const std::uint8_t calls = c->_callbacks;
            for (std::uint8_t step = calls & STEPS; step != 0; step &= step - 1) {
                _stepLists[std::countr_zero(step)].Components.push_back(c.get());
            }
        }
    }
}

template <class Step>
void Scene::ForEachRunnable(std::uint8_t callback, Step step) {
    // The components whose class has this step, in object then component order, kept until
    // an object or component comes or goes. A pass walks the list as it was when it began:
    // what is added during a pass has not started and would not run in it anyway, and nothing
    // is removed before the end of the frame. The lists are made again only here, at the start
    // of a pass (passes never run inside one another), so the walk reads the list itself.
    StepList& list = _stepLists[std::countr_zero(callback)];
    if (list.Version != _structureVersion) {
        RebuildStepLists();
    }
    for (Component* c : list.Components) {
        const GameObject* o = c->_gameObject;
        if (c->_enabled && c->_started && !c->_isDestroying && !o->IsDestroying() &&
            o->ActiveInHierarchy()) {
            step(*c);
        }
    }
}

void Scene::RunFixedSteps() {
    ForEachRunnable(Component::CALLS_FIXED_UPDATE, [](Component& c) { c.FixedUpdate(); });
}

void Scene::RunFrameSteps() {
    ForEachRunnable(Component::CALLS_UPDATE, [](Component& c) { c.Update(); });
}

void Scene::RunAfterFrameSteps() {
    ForEachRunnable(Component::CALLS_LATE_UPDATE, [](Component& c) { c.LateUpdate(); });
}

void Scene::RunDueTimedDestruction(double now) {
    // Most frames nothing is due: a look over the times, without sorting anything out.
    if (std::none_of(_timedDestruction.begin(), _timedDestruction.end(),
                     [now](const TimedDestruction& t) { return t.DueTime <= now; })) {
        return;
    }
    std::vector<TimedDestruction> due;
    auto firstLater =
        std::stable_partition(_timedDestruction.begin(), _timedDestruction.end(),
                              [now](const TimedDestruction& t) { return t.DueTime <= now; });
    due.assign(_timedDestruction.begin(), firstLater);
    _timedDestruction.erase(_timedDestruction.begin(), firstLater);
    std::sort(due.begin(), due.end(), [](const TimedDestruction& a, const TimedDestruction& b) {
        return a.DueTime != b.DueTime ? a.DueTime < b.DueTime : a.Sequence < b.Sequence;
    });
    for (const TimedDestruction& t : due) {
        if (GameObject* o = t.Target.Get()) {
            Destroy(*o);
        }
    }
}

namespace {

void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.GetTransform().Children()) {
        CollectSubtree(child->GetGameObject(), out);
    }
}

void EndComponent(Component& c, Engine* engine) {
    if (engine) {
        engine->Routines().StopAll(c);
        engine->Calls().CancelAll(c);
    }
}

} // namespace

void Scene::FlushDestruction() {
    Engine* engine = Engine::CurrentOrNull();
    while (!_componentDestroyQueue.empty() || !_destroyQueue.empty()) {
        std::vector<Handle<Component>> components;
        components.swap(_componentDestroyQueue);
        for (const Handle<Component>& h : components) {
            Component* c = h.Get();
            if (!c) {
                continue;
            }
            if (c->_enabledCalled) {
                c->_enabledCalled = false;
                c->OnDisable();
            }
            if (c->_awakened) {
                c->OnDestroy();
            }
            EndComponent(*c, engine);
            auto& list = c->GetGameObject()._components;
            OnStructureChanged(c->GetGameObject());
            GameObject& owner = c->GetGameObject();
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [c](const auto& p) { return p.get() == c; }),
                       list.end());
            owner.RefreshComponentCallbacks();
        }

        std::vector<Handle<GameObject>> roots;
        roots.swap(_destroyQueue);
        std::vector<GameObject*> doomed;
        for (const Handle<GameObject>& h : roots) {
            if (GameObject* o = h.Get()) {
                CollectSubtree(*o, doomed);
            }
        }
        for (GameObject* o : doomed) {
            for (size_t j = 0; j < o->_components.size(); ++j) {
                Component& c = *o->_components[j];
                c._isDestroying = true;
                if (c._enabledCalled) {
                    c._enabledCalled = false;
                    c.OnDisable();
                }
            }
        }
        for (GameObject* o : doomed) {
            for (size_t j = 0; j < o->_components.size(); ++j) {
                Component& c = *o->_components[j];
                if (c._awakened) {
                    c._awakened = false; // OnDestroy runs once
                    c.OnDestroy();
                }
                EndComponent(c, engine);
            }
            if (engine) {
                engine->Routines().StopAllOnObject(*o);
            }
        }
        for (GameObject* o : doomed) {
            o->_isRemoved = true;
            OnStructureChanged(*o, true);
        }
        for (GameObject* o : doomed) {
            if (const Transform* parent = o->GetTransform().Parent()) {
                if (!parent->GetGameObject()._isRemoved) {
                    OnStructureChanged(parent->GetGameObject()); // lost a child
                }
            }
            o->GetTransform().DetachFromParent();
            for (Transform* child : o->GetTransform().Children()) {
                child->_parent = nullptr;
                child->OnParentChanged();
                if (!child->GetGameObject()._isRemoved) {
                    OnStructureChanged(child->GetGameObject()); // lost its parent
                }
                if (!child->GetGameObject()._isRemoved) {
                    Destroy(child->GetGameObject()); // made in a destruction step: goes too
                }
            }
            o->GetTransform()._children.clear();
        }
        _objects.erase(
            std::remove_if(_objects.begin(), _objects.end(),
                           [](const std::unique_ptr<GameObject>& p) { return p->_isRemoved; }),
            _objects.end());
    }
}

void Scene::UnloadAll() {
    // Destruction steps may create objects; they belong to this scene and go with it.
    constexpr int MAX_ROUNDS = 16;
    for (int round = 0; round < MAX_ROUNDS && !_objects.empty(); ++round) {
        for (const auto& o : _objects) {
            if (!o->GetTransform().Parent() && !o->IsDestroying()) {
                Destroy(*o);
            }
        }
        _timedDestruction.clear();
        FlushDestruction();
    }
    if (!_objects.empty()) {
        Log::Error("Scene '" + Name() + "': objects kept appearing while it unloaded; " +
                   std::to_string(_objects.size()) + " dropped without their destruction steps");
        OnStructureChanged();
        _objects.clear();
    }
    _pendingStart.clear();
}

} // namespace engine
