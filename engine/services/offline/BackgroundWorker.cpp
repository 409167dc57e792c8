/*
 * Runs queued jobs one at a time on a thread that the first Post starts. One mutex guards the
 * queue and the busy and stopping flags. Post and the destructor signal wake_ to the thread, and
 * the thread signals idle_ to WaitIdle.
 */
#include "engine/services/offline/BackgroundWorker.h"

#include <exception>

#include "engine/core/Log.h"

namespace eng {

BackgroundWorker::BackgroundWorker(std::string name, bool synchronous)
    : name_(std::move(name)), synchronous_(synchronous) {}

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that Run cannot miss it between testing its condition and going to
        // sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
    if (synchronous_) WaitIdle();
}

void BackgroundWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    // A job that posts another job must not wait for itself.
    if (std::this_thread::get_id() == thread_.get_id()) return;
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

std::thread::id BackgroundWorker::threadId() const {
    std::lock_guard lock(mutex_);
    return thread_.get_id();
}

void BackgroundWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Jobs posted before the stop still run: an impression report is never dropped.
        if (jobs_.empty()) break;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // The queue may now be empty with the job still unfinished; this flag keeps WaitIdle
        // waiting.
        busy_ = true;
        // Released during the job so that other threads, and the job itself, can post.
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            Log::Errorf("{}: background job failed: {}", name_, e.what());
        } catch (...) {
            Log::Errorf("{}: background job failed", name_);
        }
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace eng
