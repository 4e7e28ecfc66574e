#pragma once
// Prepared pictures inflated into their textures' memory on worker threads, so that loading
// a scene's art takes about as long as its largest pictures rather than all of them one after
// the other. The textures are made (and handed out) at once; their pixels are in when Finish
// returns, which the render system calls before it draws. Workers start with the first job,
// so runs that never draw start none.

#include "engine/render/PngFile.h"
#include "engine/render/RenderDevice.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class TextureWriteQueue {
public:
    struct Job {
        std::vector<std::uint8_t> Bytes; // the whole file
        PngInfo Info;                    // from InspectPng: a prepared picture
        PixelOrder Order = PixelOrder::Bgra;
        RenderDevice::TextureWrite Target;
        std::string Path; // for messages
    };
    struct Done {
        RenderDevice::TextureWrite Target;
        std::string Path;
        std::string Problem; // empty when the pixels are in
        bool IsOpaque = false;
    };

    TextureWriteQueue() = default;
    TextureWriteQueue(const TextureWriteQueue&) = delete;
    TextureWriteQueue& operator=(const TextureWriteQueue&) = delete;
    // Waits for the jobs under way; jobs not begun are dropped (their textures go unwritten).
    ~TextureWriteQueue();

    void Push(Job job);
    // Waits until every job pushed so far is done and returns them, in the order pushed.
    std::vector<Done> Finish();
    bool HasWork() const;

    // How many workers a queue starts: a few, and one fewer than the processor's cores.
    static int WorkerCount();

private:
    void Work();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::pair<std::size_t, Job>> _jobs;
    std::vector<std::pair<std::size_t, Done>> _done;
    std::size_t _pushed = 0;
    std::size_t _running = 0;
    bool _stopping = false;
    std::vector<std::thread> _workers;
};

} // namespace engine
