#pragma once
// What a fuzz target does when an input breaks a promise of the code under test: say which,
// then abort, which libFuzzer and the replay driver both report as a finding.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                            \
    do {                                                                       \
        if (!(condition)) {                                                    \
            std::fprintf(stderr, "fuzz finding: %s (%s)\n", what, #condition); \
            std::abort();                                                      \
        }                                                                      \
    } while (0)
