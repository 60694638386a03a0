#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace zoz::bench {

// The program's side and its yardstick run in turn in every iteration, each first every other
// time, so that the machine's load and the disk's moods fall on both alike. The iteration's time is
// the program's; report() adds "raw_ms" and "ratio" (the program's time over the yardstick's over
// the same iterations).
class PairedSides
{
public:
    template <typename Ours, typename Raw> void run(benchmark::State &state, Ours ours, Raw raw)
    {
        double program = 0;
        for (int side = 0; side < 2; ++side) {
            const auto start = std::chrono::steady_clock::now();
            const bool oursNow = (side == 0) == m_oursFirst;
            if (oursNow)
                ours();
            else
                raw();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            (oursNow ? program : m_yardstick) += seconds;
        }
        m_oursFirst = !m_oursFirst;
        m_program += program;
        state.SetIterationTime(program);
    }

    void report(benchmark::State &state) const
    {
        state.counters["raw_ms"] = state.iterations() ? 1000 * m_yardstick / double(state.iterations()) : 0;
        state.counters["ratio"] = m_yardstick > 0 ? m_program / m_yardstick : 0;
    }

private:
    double m_program = 0;
    double m_yardstick = 0;
    bool m_oursFirst = true;
};

} // namespace zoz::bench
