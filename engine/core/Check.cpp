#include "engine/core/Check.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace eng::detail {

void CheckFailed(const char* condition, const char* file, int line, const std::string& what) {
    // Errors reach standard error at every console level, and the log file when there is one.
    Log::Errorf("Fatal: {} (check {} failed at {}:{})", what, condition, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace eng::detail
