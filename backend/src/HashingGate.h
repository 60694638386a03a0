#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace zoz::server {

// Bounds the password hashes computed at once. Each costs tens of megabytes and a good part of a
// second, so a burst of sign-ins would otherwise take every worker and all the memory: callers
// wait their turn in arrival order. A caller is refused, so that it can be told to come back
// before its client gives up: at once past a bounded number of waiting callers or when the wait
// the line's measured pace foresees passes maxWait, and otherwise once it has waited maxWait.
class HashingGate
{
public:
    using Clock = std::chrono::steady_clock;

    HashingGate(int parallel, int maxWaiting, std::chrono::milliseconds maxWait = std::chrono::seconds(5));

    // Runs fn on the calling thread once its turn comes; std::nullopt when it was refused.
    template <typename F> auto run(F fn) -> std::optional<decltype(fn())>
    {
        Turn turn(*this);
        if (!turn.admitted)
            return std::nullopt;
        return fn();
    }

    // When a refused caller may come back: what the line ahead needs at its measured pace, in
    // whole seconds, at least 1.
    int retryAfterSeconds();

private:
    struct Turn
    {
        explicit Turn(HashingGate &gate);
        ~Turn();
        HashingGate &gate;
        bool admitted = false;
        Clock::time_point started;
    };
    // The wait the line foresees for one more caller; zero until a hash has been timed.
    std::chrono::milliseconds foreseenWait(std::size_t ahead) const;

    const int m_parallel;
    const std::size_t m_maxWaiting;
    const std::chrono::milliseconds m_maxWait;
    std::mutex m_mutex;
    std::condition_variable m_turnOver;
    int m_running = 0;
    std::deque<std::uint64_t> m_waiting; // tickets in arrival order
    std::uint64_t m_nextTicket = 0;
    double m_hashMs = 0; // running mean of the last hashes' durations
};

} // namespace zoz::server
