#pragma once
// Keeps the started routines and resumes them between frames, in start order.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <vector>

namespace engine {

class Component;
class GameObject;

class RoutineScheduler {
public:
    ~RoutineScheduler();

    // Runs the routine up to its first wait; keeps it if it did not finish.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle routine);
    void StopAll(const Component& owner);
    void StopAllOnObject(const GameObject& object);
    bool IsRunning(RoutineHandle routine) const;
    size_t RunningCount() const;

    // Resumes every routine (started before this call) whose wait is over.
    void ResumeDue(double now, std::int64_t frame);
    void Clear();

private:
    struct Entry {
        std::uint64_t Id;
        Handle<Component> Owner;
        Routine::HandleType Frame;
        bool Cancelled = false;
        bool Running = false;
    };
    bool IsDue(const Entry& entry, double now, std::int64_t frame) const;
    void Resume(size_t index);
    void Sweep();

    std::vector<Entry> _entries;
    std::uint64_t _nextId = 1;
    int _resumeDepth = 0;
    // The room of ResumeDue's list of ids, kept from frame to frame.
    std::vector<std::uint64_t> _dueRoom;
};

} // namespace engine
