/*
 * Admission is tied to the life of a Turn: its constructor takes a slot or queues a ticket under
 * m_mutex, and its destructor frees the slot and times the work. Those timings feed m_hashMs, from
 * which both the refusal of newcomers and the retry delay are computed.
 */
#include "HashingGate.h"

#include <algorithm>
#include <cmath>

namespace zoz::server {

HashingGate::HashingGate(int parallel, int maxWaiting, std::chrono::milliseconds maxWait)
    : m_parallel(std::max(1, parallel))
    , m_maxWaiting(std::size_t(std::max(0, maxWaiting)))
    , m_maxWait(maxWait)
{}

// The caller holds m_mutex. With 2 parallel, 3 ahead and a mean of 400 ms, 4 callers make 2
// rounds, so 800 ms.
std::chrono::milliseconds HashingGate::foreseenWait(std::size_t ahead) const
{
    // Each round of `parallel` callers ahead costs one hash.
    const double rounds = std::ceil(double(ahead + 1) / double(m_parallel));
    return std::chrono::milliseconds(static_cast<long long>(rounds * m_hashMs));
}

int HashingGate::retryAfterSeconds()
{
    std::lock_guard lock(m_mutex);
    const auto wait = foreseenWait(m_waiting.size());
    return int(std::clamp<long long>((wait.count() + 999) / 1000, 1, 60));
}

HashingGate::Turn::Turn(HashingGate &g)
    : gate(g)
{
    std::unique_lock lock(gate.m_mutex);
    // A free slot is not enough: while tickets wait, a newcomer must not overtake them.
    if (gate.m_running < gate.m_parallel && gate.m_waiting.empty()) {
        ++gate.m_running;
        admitted = true;
        started = Clock::now();
        return;
    }
    if (gate.m_waiting.size() >= gate.m_maxWaiting ||
        gate.foreseenWait(gate.m_waiting.size()) > gate.m_maxWait)
        return;
    const std::uint64_t ticket = gate.m_nextTicket++;
    gate.m_waiting.push_back(ticket);
    const bool turnCame = gate.m_turnOver.wait_until(lock, Clock::now() + gate.m_maxWait, [&] {
        return gate.m_running < gate.m_parallel && gate.m_waiting.front() == ticket;
    });
    if (turnCame) {
        gate.m_waiting.pop_front();
        ++gate.m_running;
        admitted = true;
        started = Clock::now();
    } else {
        // The expired ticket may stand anywhere in the line; left there, it would block everyone
        // behind it once at the front.
        gate.m_waiting.erase(std::find(gate.m_waiting.begin(), gate.m_waiting.end(), ticket));
    }
    lock.unlock();
    // The next in line may run now, or be at the front now.
    gate.m_turnOver.notify_all();
}

HashingGate::Turn::~Turn()
{
    if (!admitted)
        return;
    {
        std::lock_guard lock(gate.m_mutex);
        --gate.m_running;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        // The first timing is taken whole; later, a mean of 400 and a run of 900 give 500.
        gate.m_hashMs = gate.m_hashMs == 0 ? ms : 0.8 * gate.m_hashMs + 0.2 * ms;
    }
    gate.m_turnOver.notify_all();
}

} // namespace zoz::server
