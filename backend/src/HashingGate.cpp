#include "HashingGate.h"

#include <algorithm>

namespace zoz::server {

HashingGate::HashingGate(int parallel, int maxWaiting)
    : m_parallel(std::max(1, parallel))
    , m_maxWaiting(std::max(0, maxWaiting))
{}

HashingGate::Turn::Turn(HashingGate &g)
    : gate(g)
{
    std::unique_lock lock(gate.m_mutex);
    // Tickets are served in order: the ones below m_finished + parallel may run.
    const std::uint64_t inLine = gate.m_nextTicket - gate.m_finished;
    if (inLine >= std::uint64_t(gate.m_parallel + gate.m_maxWaiting))
        return;
    const std::uint64_t ticket = gate.m_nextTicket++;
    admitted = true;
    gate.m_turnOver.wait(lock, [&] { return ticket < gate.m_finished + std::uint64_t(gate.m_parallel); });
}

HashingGate::Turn::~Turn()
{
    if (!admitted)
        return;
    {
        std::lock_guard lock(gate.m_mutex);
        ++gate.m_finished;
    }
    gate.m_turnOver.notify_all();
}

} // namespace zoz::server
