// Figures as the benchmarks report them: a table row each, with the reference
// measured in the same run, the target and whether it is met. scripts/bench
// gathers the rows of every benchmark program into one table.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "server/now.h"

struct Row {
    std::string figure;
    std::string measured;
    std::string reference;
    std::string target;
    std::string result;  // PASS, MISS, or "-" for a figure without a target
};

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values);
// The value `share` (0 to 1) of the way up the sorted values.
double Percentile(std::vector<double> values, double share);

// The thread's own processor time: what a piece of work costs, whatever else
// the machine runs meanwhile.
double ThreadMicroseconds();

// The machine's load average over the last minute: the benchmarks share the
// cores with whatever else runs, and a busy machine keeps a server waiting.
double LoadAverage();

// printf into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

const char* PassOrMiss(bool met);

void PrintTable(const std::vector<Row>& rows);
