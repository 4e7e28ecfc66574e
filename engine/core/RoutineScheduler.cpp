/*
 * Owns the frames of started routines and runs them from a list kept in start order. Start runs a
 * routine to its first wait, and ResumeDue later continues those whose wait is over. Stopping only
 * marks entries as cancelled; Sweep removes them and destroys their frames. The resume depth holds
 * Sweep back while routine code or a wait condition is on the stack, so these may call back into
 * the scheduler.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::HandleType frame = routine.Release();
    // An empty Routine gets id 0, which no started routine has because ids begin at 1.
    if (!frame) {
        return {};
    }
    const std::uint64_t id = _nextId++;
    if (!owner.GetGameObject().ActiveInHierarchy() || owner.GetGameObject().IsDestroying()) {
        frame.destroy(); // a switched-off object runs no routines
        // The id was never listed, so IsRunning reports false and a routine awaiting it goes on.
        return {id};
    }
    _entries.push_back({id, Handle<Component>(owner), frame});
    Resume(_entries.size() - 1);
    Sweep();
    return {id};
}

void RoutineScheduler::Stop(RoutineHandle routine) {
    for (Entry& e : _entries) {
        if (e.Id == routine.Id) {
            // A routine may stop itself: it runs on to its next co_await, and its frame is
            // destroyed only after that resume has returned.
            e.Cancelled = true;
        }
    }
    Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (Entry& e : _entries) {
        // Entries whose owner no longer exists are cleared out as well, whichever owner was asked
        // for.
        if (e.Owner.Get() == &owner || !e.Owner) {
            e.Cancelled = true;
        }
    }
    Sweep();
}

void RoutineScheduler::StopAllOnObject(const GameObject& object) {
    for (Entry& e : _entries) {
        Component* c = e.Owner.Get();
        if (!c || &c->GetGameObject() == &object) {
            e.Cancelled = true;
        }
    }
    Sweep();
}

bool RoutineScheduler::IsRunning(RoutineHandle routine) const {
    for (const Entry& e : _entries) {
        if (e.Id == routine.Id) {
            return !e.Cancelled && !e.Frame.done();
        }
    }
    return false;
}

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) {
        return !e.Cancelled && !e.Frame.done();
    }));
}

bool RoutineScheduler::IsDue(const Entry& e, double now, std::int64_t frame) const {
    const RoutineWait& wait = e.Frame.promise().Wait;
    switch (wait.What) {
    case RoutineWait::Kind::None:
        return true;
    case RoutineWait::Kind::Seconds:
        // Both must hold. Half a second awaited at time 2.0 in frame 120 is over once the time
        // reaches 2.5 and the frame is at least 121.
        return now >= wait.WakeTime && frame >= wait.WakeFrame;
    case RoutineWait::Kind::Frame:
        return frame >= wait.WakeFrame;
    case RoutineWait::Kind::Condition:
        // An empty condition counts as met, since calling an empty std::function would throw.
        return !wait.Until || wait.Until();
    case RoutineWait::Kind::Routine:
        // If the awaited routine stands earlier in the list and ends in this pass, the waiting one
        // resumes in the same pass; if it stands later, one pass afterwards.
        return !IsRunning({wait.RoutineId});
    }
    return true;
}

void RoutineScheduler::Resume(size_t index) {
    // Copied out because a routine that starts another can make the vector reallocate, which
    // leaves references to its entries dangling.
    Routine::HandleType frame = _entries[index].Frame;
    _entries[index].Running = true;
    ++_resumeDepth;
    frame.resume();
    --_resumeDepth;
    // Entries may have been appended while it ran: find it again by its frame.
    for (Entry& e : _entries) {
        if (e.Frame == frame) {
            e.Running = false;
            if (frame.done()) {
                // Finished routines leave by the same path as stopped ones: marked here, removed
                // by the next Sweep at depth zero.
                e.Cancelled = true;
            }
            break;
        }
    }
}

void RoutineScheduler::ResumeDue(double now, std::int64_t frame) {
    if (_entries.empty()) {
        return;
    }
    // Taken out while routines run: one that resumes routines itself gets a list of its own.
    std::vector<std::uint64_t> ids = std::move(_dueRoom);
    ids.clear();
    // The pass works from ids taken at its start, so routines started during it are not resumed
    // again by it, and growth of the list cannot disturb the loop.
    for (const Entry& e : _entries) {
        ids.push_back(e.Id);
    }
    for (std::uint64_t id : ids) {
        auto it = std::find_if(_entries.begin(), _entries.end(),
                               [id](const Entry& e) { return e.Id == id; });
        // Running is set when a routine's own code leads back into ResumeDue; resuming a coroutine
        // that is not suspended is undefined.
        if (it == _entries.end() || it->Cancelled || it->Running) {
            continue;
        }
        Component* owner = it->Owner.Get();
        if (!owner || owner->GetGameObject().IsDestroying() ||
            !owner->GetGameObject().ActiveInHierarchy()) {
            // Being switched off ends the routine for good; switching the object on again does not
            // bring it back.
            it->Cancelled = true;
            continue;
        }
        // A wait condition is game code: it may start, stop or switch off routines. Keep
        // entries in place while it runs, and find this one again afterwards.
        ++_resumeDepth;
        const bool isDue = IsDue(*it, now, frame);
        --_resumeDepth;
        if (!isDue) {
            continue;
        }
        it = std::find_if(_entries.begin(), _entries.end(),
                          [id](const Entry& e) { return e.Id == id; });
        if (it == _entries.end() || it->Cancelled || it->Running) {
            continue;
        }
        // Reset before resuming, so the old condition and its captures are released and the next
        // co_await starts from an empty record.
        it->Frame.promise().Wait = {};
        Resume(static_cast<size_t>(it - _entries.begin()));
    }
    // Hands the vector's capacity back for the next frame, which saves an allocation.
    _dueRoom = std::move(ids);
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (_resumeDepth > 0) {
        // A running routine's frame cannot be destroyed under it; the outermost
        // resume sweeps once everything has returned.
        return;
    }
    std::vector<Routine::HandleType> finished;
    // Stable, because the order of the entries that stay is the order in which routines resume.
    auto keep = std::stable_partition(_entries.begin(), _entries.end(),
                                      [](const Entry& e) { return !(e.Cancelled && !e.Running); });
    for (auto it = keep; it != _entries.end(); ++it) {
        finished.push_back(it->Frame);
    }
    // Entries leave the list before their frames are destroyed, so a destructor of a routine's
    // local that asks the scheduler something finds no entry with a dead frame.
    _entries.erase(keep, _entries.end());
    for (Routine::HandleType h : finished) {
        h.destroy(); // may destroy captured state; runs no game code
    }
}

void RoutineScheduler::Clear() {
    for (Entry& e : _entries) {
        e.Cancelled = true;
    }
    Sweep();
}

} // namespace engine
