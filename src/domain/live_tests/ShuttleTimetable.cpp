/*
 * Answers what a shuttle run has reached after a given number of seconds: stages, laps, distance,
 * speed, progress and texts. The timetable text is parsed at compile time into constant tables, so
 * running code has no parse errors to handle. Queries first convert seconds to whole milliseconds
 * and then count the table entries already passed. That count relies on increasing times, which
 * the parser verifies. Tables are read-only and nothing is remembered between calls.
 */
#include "domain/live_tests/ShuttleTimetable.h"

#include "ShuttleTimetableText.h"
#include "domain/physical_tests/ShuttleRun.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace zoz::livetests {

namespace {

struct Parsed
{
    std::array<int, kShuttleBeepCount> beeps{};
    std::array<int, kShuttleStageCount> stageEnds{};
    std::array<int, kShuttleStageCount> lapsPerStage{};
    int beepCount = 0;
    int stageCount = 0;
    bool wellFormed = true;
};

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One line per stage: its number, then the end times of its shuttles in seconds ("68.23").
constexpr Parsed parseTimetable(std::string_view text)
{
    Parsed out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && text[end] != '\n')
            ++end;
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Only an empty line or a # in the first column is skipped. A line holding just blanks
        // yields no field and makes the text malformed.
        if (line.empty() || line[0] == '#')
            continue;
        int field = 0;
        int lastMs = -1;
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
                ++i;
            if (i >= line.size())
                break;
            long whole = 0;
            int fraction = 0;
            int fractionDigits = 0;
            bool any = false;
            while (i < line.size() && isDigit(line[i])) {
                whole = whole * 10 + (line[i++] - '0');
                any = true;
            }
            if (i < line.size() && line[i] == '.') {
                ++i;
                while (i < line.size() && isDigit(line[i])) {
                    // Digits after the third are read but dropped, as the tables hold whole
                    // milliseconds.
                    if (fractionDigits < 3) {
                        fraction = fraction * 10 + (line[i] - '0');
                        ++fractionDigits;
                    }
                    ++i;
                }
            }
            if (!any || (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')) {
                out.wellFormed = false;
                return out;
            }
            // Pads the fraction to milliseconds: "68.23" has fraction 23, which becomes 230 and
            // gives 68230.
            while (fractionDigits < 3) {
                fraction *= 10;
                ++fractionDigits;
            }
            if (field == 0) {
                // Stages must be numbered 1, 2, 3 and so on without a gap. The limit is checked
                // here, before stageCount is used to index the arrays.
                if (whole != out.stageCount + 1 || out.stageCount >= kShuttleStageCount) {
                    out.wellFormed = false;
                    return out;
                }
            } else {
                if (out.beepCount >= kShuttleBeepCount) {
                    out.wellFormed = false;
                    return out;
                }
                lastMs = int(whole * 1000 + fraction);
                out.beeps[out.beepCount++] = lastMs;
            }
            ++field;
        }
        // A stage needs its number and at least one time, otherwise lastMs would be stored as -1.
        if (field < 2) {
            out.wellFormed = false;
            return out;
        }
        // The field count includes the stage number, which is not a lap.
        out.lapsPerStage[out.stageCount] = field - 1;
        out.stageEnds[out.stageCount++] = lastMs;
    }
    // The check runs across stage borders too. Equal or falling times would break countAtOrBelow,
    // which stops at the first later entry.
    for (int k = 1; k < out.beepCount; ++k) {
        if (out.beeps[k] <= out.beeps[k - 1])
            out.wellFormed = false;
    }
    return out;
}

// As a constexpr value it is worked out by the compiler, and the assertions below turn a malformed
// or incomplete timetable into a build error.
constexpr Parsed kTimetable = parseTimetable(kShuttleTimetableText);
static_assert(kTimetable.wellFormed, "shuttle_timetable.txt: stage lines of increasing times expected");
static_assert(kTimetable.beepCount == kShuttleBeepCount, "shuttle_timetable.txt: 219 beeps expected");
static_assert(kTimetable.stageCount == kShuttleStageCount, "shuttle_timetable.txt: 20 stages expected");
// Pins the first beep and the first stage end, so a change of unit or a shifted column does not go
// unnoticed.
static_assert(kTimetable.beeps[0] == 17430 && kTimetable.stageEnds[0] == 68230);

// Entries at or below ms: the tables are increasing.
int countAtOrBelow(std::span<const int> table, qint64 ms)
{
    int n = 0;
    for (int v : table) {
        // An entry equal to ms counts as reached, so a runner stopped exactly on the beep gets the
        // lap.
        if (v > ms)
            break;
        ++n;
    }
    return n;
}

} // namespace

std::span<const int> shuttleBeepTimesMs()
{
    // The span points into a table of static storage and stays valid for the whole run of the
    // program.
    return kTimetable.beeps;
}

std::span<const int> shuttleStageEndTimesMs()
{
    return kTimetable.stageEnds;
}

std::span<const int> shuttleLapsPerStage()
{
    return kTimetable.lapsPerStage;
}

qint64 shuttleMs(double t)
{
    // Infinity becomes a time beyond the table, while NaN and minus infinity become 0, because a
    // comparison with NaN is false.
    if (!std::isfinite(t))
        return t > 0 ? std::numeric_limits<qint32>::max() : 0;
    // Rounding lets 68.23 s meet the table entry 68230 even if the product falls slightly short of
    // it in floating point.
    return qint64(std::llround(t * 1000.0));
}

int shuttleCompletedStages(double t)
{
    const qint64 ms = shuttleMs(t);
    if (ms < kShuttleCountdownMs)
        return 0;
    return countAtOrBelow(kTimetable.stageEnds, ms);
}

int shuttleCompletedLaps(double t)
{
    return countAtOrBelow(kTimetable.beeps, shuttleMs(t));
}

int shuttleDistance(double t)
{
    return kShuttleLapMetres * shuttleCompletedLaps(t);
}

int shuttleCurrentStage(double t)
{
    // After the last stage this gives kShuttleStageCount + 1, so it must not index the stage
    // tables unchecked.
    return shuttleCompletedStages(t) + 1;
}

double shuttleStageSpeed(double t)
{
    // Stage n runs at the speed a run of n completed stages is credited with.
    return physicaltests::shuttleVmaForCompletedStages(shuttleCurrentStage(t)).value_or(8.5);
}

double shuttleStageProgress(double t)
{
    const qint64 ms = shuttleMs(t);
    double progress = 0;
    if (ms < kShuttleCountdownMs) {
        progress = double(ms) / kShuttleCountdownMs;
    } else {
        const int c = shuttleCompletedStages(t);
        // A stage starts where the previous one ended, and stage 1 where the countdown ends. At
        // 68.23 s one stage is complete, the start is 68230 and progress is back at 0.
        const qint64 start = c == 0 ? kShuttleCountdownMs : kTimetable.stageEnds[c - 1];
        // Beyond the last stage the table has no end time, so a fixed span takes its place and
        // keeps the index in range.
        const qint64 end =
            c < kShuttleStageCount ? kTimetable.stageEnds[c] : start + kShuttleSpanAfterLastStageMs;
        progress = double(ms - start) / double(end - start);
    }
    // A negative time gives a negative share, and a time past the final span one above 1; both are
    // held to the limits.
    return std::clamp(progress, 0.0, 1.0);
}

QString shuttleStageLabel(double t)
{
    if (shuttleMs(t) < kShuttleCountdownMs)
        return QStringLiteral("Décompte initial");
    // The label names the last completed stage, not the one being run, which shuttleCurrentStage
    // gives.
    const int n = shuttleCompletedStages(t);
    if (n >= 1)
        return QStringLiteral("Palier ") + QString::number(n) + QStringLiteral(" validé");
    return QStringLiteral("Palier 1 en cours (non validé)");
}

QString shuttleClockText(double t)
{
    // Seconds are cut, not rounded: 68.9 shows "01:08". Negative and non-finite times show
    // "00:00".
    const qint64 s = std::isfinite(t) && t > 0 ? qint64(t) : 0;
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

int shuttleNextBeepIndex(double t)
{
    // The number of beeps passed is also the zero-based index of the next one: at 17.43 s it is 1.
    // After the last beep it equals the table size, so check it before indexing.
    return countAtOrBelow(kTimetable.beeps, shuttleMs(t));
}

} // namespace zoz::livetests
