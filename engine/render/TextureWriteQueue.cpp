/*
 * Decodes PNG jobs into texture memory on a small pool of threads. Push numbers a job and queues
 * it, Work takes it from the front and decodes it with the lock released, and Finish waits until
 * nothing is queued or running, then returns the results in push order. One mutex guards the
 * queues and counters.
 */
#include "engine/render/TextureWriteQueue.h"

#include <algorithm>

namespace engine {

TextureWriteQueue::~TextureWriteQueue() {
    {
        // The lock is released before joining, because a worker needs it to store its result and
        // see _stopping.
        std::lock_guard lock(_mutex);
        _stopping = true;
        _jobs.clear();
    }
    _wake.notify_all();
    for (std::thread& worker : _workers) {
        worker.join();
    }
}

int TextureWriteQueue::WorkerCount() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // 8 cores give 6 workers and 4 give 3; an unknown count (0) gives 1.
    return std::clamp(cores - 1, 1, 6);
}

void TextureWriteQueue::Push(Job job) {
    {
        std::lock_guard lock(_mutex);
        _jobs.emplace_back(_pushed++, std::move(job));
        // A thread is added only when queued plus running jobs outnumber the workers.
        if (_workers.size() < static_cast<std::size_t>(WorkerCount()) &&
            _workers.size() < _jobs.size() + _running) {
            _workers.emplace_back([this] { Work(); });
        }
    }
    _wake.notify_one();
}

std::vector<TextureWriteQueue::Done> TextureWriteQueue::Finish() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _jobs.empty() && _running == 0; });
    std::sort(_done.begin(), _done.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Done> done;
    done.reserve(_done.size());
    for (auto& [order, d] : _done) {
        done.push_back(std::move(d));
    }
    _done.clear();
    return done;
}

bool TextureWriteQueue::HasWork() const {
    std::lock_guard lock(_mutex);
    return !_jobs.empty() || _running > 0 || !_done.empty();
}

void TextureWriteQueue::Work() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        if (_stopping) {
            return;
        }
        auto [order, job] = std::move(_jobs.front());
        _jobs.pop_front();
        // Counted under the same lock as the pop, so Finish can't mistake a job in progress for
        // none.
        ++_running;
        lock.unlock();
        Done done{job.Target, std::move(job.Path), {}, false};
        done.Problem = DecodePreparedPngInto(job.Bytes, job.Info, job.Order, job.Target.Pixels,
                                             job.Target.Pitch, done.IsOpaque);
        job = {}; // the file's bytes go now, not at the next Finish
        lock.lock();
        _done.emplace_back(order, std::move(done));
        --_running;
        if (_jobs.empty() && _running == 0) {
            _idle.notify_all();
        }
    }
}

} // namespace engine
