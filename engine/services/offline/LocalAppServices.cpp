/*
 * Answers the dependency check from a worker job, using the status copied when the call was made.
 */
#include "engine/services/offline/LocalAppServices.h"

namespace eng {

void LocalAppServices::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    const DependencyStatus status = reportedStatus;
    worker_.Post([done = std::move(done), status] {
        if (done) done(status);
    });
}

}  // namespace eng
