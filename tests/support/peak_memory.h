#pragma once
// How much a piece of work raises the peak of resident memory: run in a child of its own, whose
// peak starts at what it holds when it starts, so that whatever the test binary held before
// counts for nothing.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tsupport {

// The address sanitizer's allocator keeps memory of its own beside each allocation: under it a
// peak says nothing of the reader, which is still run and checked.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool PeaksTellMemory = false;
#elif defined(__has_feature)
inline constexpr bool PeaksTellMemory = !__has_feature(address_sanitizer);
#else
inline constexpr bool PeaksTellMemory = true;
#endif

// The KiB by which `work` raised the peak; nothing when the child could not be run or ended
// other than by returning from `work`.
inline std::optional<long> peakGrowthKiB(const std::function<void()>& work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const auto peak = [] {
            rusage u{};
            ::getrusage(RUSAGE_SELF, &u);
            return u.ru_maxrss;
        };
        const long before = peak();
        work();
        const long growth = peak() - before;
        const bool sent = ::write(fds[1], &growth, sizeof growth) == static_cast<ssize_t>(sizeof growth);
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    long growth = 0;
    const bool got = pid > 0 && ::read(fds[0], &growth, sizeof growth) == static_cast<ssize_t>(sizeof growth);
    ::close(fds[0]);
    int status = 0;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return growth;
}

// A reader that reads right, in a child of its own, and raises the peak by less than `limitKiB`
// (where peaks tell).
struct MeasuredReader {
    const char* name;
    std::function<bool()> read;
};
inline void expectReadersWithin(std::initializer_list<MeasuredReader> readers, long limitKiB)
{
    for (const MeasuredReader& r : readers) {
        const std::optional<long> growth = peakGrowthKiB([&] {
            if (!r.read())
                ::_exit(2);
        });
        ASSERT_TRUE(growth) << r.name << ": read wrong";
        if (PeaksTellMemory) {
            EXPECT_LT(*growth, limitKiB) << r.name;
        }
    }
}

} // namespace tsupport
