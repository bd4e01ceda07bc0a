// The exit status and the message of a run that a failure ends.

#include "cli/CliError.h"

#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// A request for more bytes than any address space holds, which the allocator refuses with
// std::bad_alloc before it asks the system for anything.
void askForTooMuchMemory() {
    std::allocator<std::uint8_t> allocator;
    allocator.deallocate(allocator.allocate(std::size_t(PTRDIFF_MAX) + 1), 1);
}

std::exception_ptr failureOf(void (*fail)()) {
    try {
        fail();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

TEST(CliErrorTest, EachFailureEndsTheRunWithItsOwnStatusAndMessage) {
    const struct {
        const char* what;
        void (*fail)();
        int status;
        const char* message;
    } cases[] = {
        {"bad usage", [] { failUsage("unknown option --x"); }, 1,
         "vomra-spr: unknown option --x\n"},
        {"bad input", [] { failInput("a.spr", "damaged"); }, 2, "vomra-spr: a.spr: damaged\n"},
        {"failed write", [] { failWrite("o.spr", "disk full"); }, 3,
         "vomra-spr: o.spr: disk full\n"},
        {"out of memory", askForTooMuchMemory, 4, "vomra-spr: not enough memory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::exception_ptr failure = failureOf(c.fail);
        ASSERT_TRUE(failure);
        const StderrCapture err;
        EXPECT_EQ(int(reportFailure(failure)), c.status);
        EXPECT_EQ(err.text(), c.message);
    }
}
