// The benchmark groups of rolvo_bench; each appends its table rows.
#pragma once

#include <vector>

#include "bench/report.h"

// Render against a clear-and-present frame and the same cubes drawn with plain
// GL, and the heap calls of a frame, on SDL's offscreen driver. False when the
// device cannot be brought up.
bool RunFrameBenchmarks(std::vector<Row>* rows);

// Update with a busy queue against a quiet board.
void RunUpdateBenchmarks(std::vector<Row>* rows);

// Going back 16 ticks: a snapshot saved, loaded and the ticks run again, and
// a session's rollback on a late remote input; their heap calls.
void RunRollbackBenchmarks(std::vector<Row>* rows);

// The computer player's time a decision and heap calls, over games between
// two computer players at each level.
void RunComputerBenchmarks(std::vector<Row>* rows);
