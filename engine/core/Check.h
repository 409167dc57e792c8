#pragma once
/// Checks of invariants that only a fault in the code can break: an index past the end, a
/// handle used after its object is gone, an object destroyed twice. A failed check logs what
/// broke and where, then aborts, in every build: carrying on would corrupt objects or saves.
/// Values that come from data never reach these: they get a clear error and a way on.
///
///   ENG_CHECK(index >= 0 && index < count, "part index {} out of range [0, {})", index, count);
#include <fmt/format.h>

#include <string>

namespace eng::detail {

[[noreturn]] void CheckFailed(const char* condition, const char* file, int line, const std::string& what);

}  // namespace eng::detail

#define ENG_CHECK(condition, ...)                                                                 \
    do {                                                                                          \
        if (!(condition)) [[unlikely]]                                                            \
            ::eng::detail::CheckFailed(#condition, __FILE__, __LINE__, fmt::format(__VA_ARGS__)); \
    } while (false)
