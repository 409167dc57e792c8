#pragma once
/// The offline app services backend: the dependency check runs on its own worker thread and
/// reports `reportedStatus` (Available unless a test says otherwise). In synchronous mode
/// (headless runs) the call returns once the result has been delivered.
#include "engine/services/AppServicesSdk.h"
#include "engine/services/offline/BackgroundWorker.h"

namespace eng {

class LocalAppServices final : public AppServicesSdk {
public:
    explicit LocalAppServices(bool synchronousBackground) : worker_("LocalAppServices", synchronousBackground) {}
    ~LocalAppServices() override { worker_.WaitIdle(); }

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    DependencyStatus reportedStatus = DependencyStatus::Available;  ///< what the check finds
    BackgroundWorker& worker() { return worker_; }

private:
    BackgroundWorker worker_;
};

}  // namespace eng
