#pragma once

namespace zoz::livetests {

// The grid of the shuttle run's runner tiles, from the board's size and the number of runners.
struct BoardLayout
{
    int columns = 3;
    int rows = 1;
    double cellWidth = 0;
    double cellHeight = 0;  // may be 0 or below in a small window: callers keep a minimum
    double aspectRatio = 1; // the tile's width over height, within 0.8..1.45
};

inline constexpr int kBoardSpacing = 6;
// ⌊width / 140⌋ within 3..8.
int boardColumns(double width);
BoardLayout boardLayout(double width, double height, int runnerCount);
// A drop of the tile at from onto the tile at to moves it; false when nothing moves.
bool isRunnerMove(int from, int to, int runnerCount);

} // namespace zoz::livetests
