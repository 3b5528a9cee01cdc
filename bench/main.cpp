// The frame, update, rollback, heap and computer player benchmarks; each figure is printed next to its
// reference from the same run, and a table of them all at the end.
#include <cstdio>
#include <cstdlib>

#include "bench/benchmarks.h"

int main() {
    // Offscreen unless told otherwise: no window shows and nothing waits for a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::vector<Row> rows;
    if (!RunFrameBenchmarks(&rows)) return 1;
    RunUpdateBenchmarks(&rows);
    RunRollbackBenchmarks(&rows);
    RunComputerBenchmarks(&rows);
    PrintTable(rows);
    return 0;
}
