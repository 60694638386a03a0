#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

namespace zoz::server {

// Bounds the password hashes computed at once. Each costs tens of megabytes and a good part of a
// second, so a burst of sign-ins would otherwise take every worker and all the memory: callers
// wait their turn in arrival order, and past a bounded number of waiting callers one is refused
// at once, so that the other routes keep their workers.
class HashingGate
{
public:
    HashingGate(int parallel, int maxWaiting);

    // Runs fn on the calling thread once its turn comes; std::nullopt when too many wait already.
    template <typename F> auto run(F fn) -> std::optional<decltype(fn())>
    {
        Turn turn(*this);
        if (!turn.admitted)
            return std::nullopt;
        return fn();
    }

private:
    struct Turn
    {
        explicit Turn(HashingGate &gate);
        ~Turn();
        HashingGate &gate;
        bool admitted = false;
    };

    const int m_parallel;
    const int m_maxWaiting;
    std::mutex m_mutex;
    std::condition_variable m_turnOver;
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_finished = 0;
};

} // namespace zoz::server
