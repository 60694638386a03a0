/*
 * Computes the tile grid of a runner board from its size and checks whether a drop really moves a
 * tile.
 */
#include "domain/live_tests/RunnerBoard.h"

#include <algorithm>
#include <cmath>

namespace zoz::livetests {

int boardColumns(double width)
{
    const double columns = std::floor(width / 140.0);
    // Converting a non-finite double to int is undefined, hence the check first. A width of 800
    // gives 5 columns.
    return int(std::clamp(std::isfinite(columns) ? columns : 3.0, 3.0, 8.0));
}

BoardLayout boardLayout(double width, double height, int runnerCount)
{
    BoardLayout out;
    out.columns = boardColumns(width);
    // Rounds the division up: 10 runners in 4 columns need (10 + 3) / 4 = 3 rows.
    out.rows = std::max(1, (std::max(runnerCount, 0) + out.columns - 1) / out.columns);
    out.cellWidth = (width - kBoardSpacing * out.columns) / out.columns;
    out.cellHeight = (height - kBoardSpacing * out.rows) / out.rows;
    const double ratio = out.cellHeight > 0 ? out.cellWidth / out.cellHeight : 1.45;
    out.aspectRatio = std::clamp(std::isfinite(ratio) ? ratio : 1.45, 0.8, 1.45);
    return out;
}

bool isRunnerMove(int from, int to, int runnerCount)
{
    return from != to && from >= 0 && from < runnerCount && to >= 0 && to < runnerCount;
}

} // namespace zoz::livetests
