#pragma once
/// One background thread that runs posted jobs in order, standing in for an SDK's own thread.
/// In synchronous mode (headless runs) Post waits until the job has finished, so work started
/// during a frame is done within that frame and a run writes the same events in the same order
/// every time; the job still runs on the background thread, as it would with a real SDK.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

class BackgroundWorker {
public:
    explicit BackgroundWorker(std::string name, bool synchronous = true);
    /// Finishes every posted job, then stops the thread.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    /// Runs `job` on the background thread (started on first use).
    void Post(std::function<void()> job);
    /// Waits until every job posted so far has finished.
    void WaitIdle();
    bool synchronous() const { return synchronous_; }
    void SetSynchronous(bool on) { synchronous_ = on; }
    /// The background thread's id (a default id before the first job).
    std::thread::id threadId() const;
    const std::string& name() const { return name_; }

private:
    void Run();

    std::string name_;
    bool synchronous_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace eng
