// Whole games between computer players and baselines, headless, with the real
// model: 16 ms updates, each game seeded (the same seeds for every pairing),
// the sides swapped in every other game, until game over or five minutes of
// game time. Prints a table of wins, draws and losses and points per minute.
//
// Usage: rolvo_tournament [--games N] [--jobs J] [--first-seed S] [--pairing "A:B"]...
// A and B are "level 1" to "level 3", "random" or "greedy"; without --pairing
// it plays the pairings the computer player is measured by.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/tournament/seats.h"

namespace {

constexpr unsigned kUpdateMs = 16;
constexpr int kGameMs = 5 * 60 * 1000;

struct Pairing {
    std::string contender;
    std::string opponent;
    // A fraction of all games, draws included; 0 also makes the table show "-" for target and
    // result.
    double targetWinRate;  // 0 for none
};

const std::vector<Pairing> kMeasured = {
    {"level 3", "random", 0.95}, {"level 3", "greedy", 0.75}, {"level 3", "level 1", 0.75},
    {"level 2", "random", 0.0},  {"level 2", "greedy", 0.0},  {"level 1", "random", 0.0},
    {"level 1", "greedy", 0.0},
};

// Crosses the pipe from job to parent as raw bytes, so it must hold plain values only, no strings
// or pointers. It must also stay within PIPE_BUF, so that records written by several jobs at once
// don't mix.
struct Outcome {
    int pairing;
    int game;
    int contenderScore;
    int opponentScore;
    int ms;  // game time played
};

// Plays one game to its end and reports the scores by role, not by side, so the tally needn't know
// who sat where. The result depends on the game number and first seed, not on which job runs it.
Outcome Play(const std::vector<Pairing>& pairings, int pairing, int game, unsigned firstSeed) {
    const unsigned seed = firstSeed + static_cast<unsigned>(game);
    Game board(0, 7, 2, seed);
    // The contender is player 1 in even games and player 2 in odd ones.
    const int contender = game % 2;
    std::unique_ptr<Seat> seats[2];
    // Each seat gets its own seed, and no two games share one: seed 1 gives 3 and 4, seed 2 gives
    // 5 and 6. The contender keeps the odd one whichever side it plays.
    seats[contender] = MakeSeat(pairings[pairing].contender, contender, seed * 2 + 1);
    seats[1 - contender] = MakeSeat(pairings[pairing].opponent, 1 - contender, seed * 2 + 2);
    while (!board.gameOver && board.now < kGameMs) {
        // Both commands are set before the update, so neither seat sees the board after the other
        // has moved.
        for (int i = 0; i < 2; ++i)
            board.players[i].command = seats[i]->Command(board);
        board.Update(kUpdateMs);
    }
    return {pairing, game, board.players[contender].score, board.players[1 - contender].score, board.now};
}

// Plays every game numbered job, job + jobs, ... of every pairing and writes
// the outcomes to `out`; the rule log goes nowhere.
void RunJob(const std::vector<Pairing>& pairings, int games, int job, int jobs, unsigned firstSeed, int out) {
    const int null = open("/dev/null", O_WRONLY);
    // Only this process's standard output is redirected; outcomes travel through the pipe and
    // errors still reach stderr.
    dup2(null, STDOUT_FILENO);
    close(null);
    for (int p = 0; p < static_cast<int>(pairings.size()); ++p) {
        // With 2 jobs, job 0 plays games 0, 2, 4 and job 1 plays 1, 3, 5, so no game is played
        // twice or left out.
        for (int g = job; g < games; g += jobs) {
            const Outcome outcome = Play(pairings, p, g, firstSeed);
            if (write(out, &outcome, sizeof outcome) != static_cast<ssize_t>(sizeof outcome)) std::_Exit(1);
        }
    }
}

// Sums over one pairing's games, seen from the contender; averages are worked out only when the
// table is printed.
struct Tally {
    int wins = 0, draws = 0, losses = 0;
    long contenderPoints = 0, opponentPoints = 0;
    double minutes = 0.0;
    int gameOvers = 0;
};

void PrintTable(const std::vector<Pairing>& pairings, const std::vector<Tally>& tallies, int games) {
    std::printf(
        "\n| Contender | Opponent | Games | Wins | Draws | Losses | Win rate | Target | Result | "
        "Points/min (contender) | Points/min (opponent) | Full boards | Minutes a game |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (size_t p = 0; p < pairings.size(); ++p) {
        const Tally& t = tallies[p];
        // Draws count against the contender: 150 wins in 200 games are 0.75 and just meet a target
        // of 0.75, whether the other 50 were drawn or lost.
        const double rate = static_cast<double>(t.wins) / games;
        const double target = pairings[p].targetWinRate;
        const std::string targetText =
            target > 0 ? ">= " + std::to_string(static_cast<int>(target * 100)) + "%" : "-";
        const char* result = target > 0 ? (rate >= target ? "PASS" : "MISS") : "-";
        std::printf("| %s | %s | %d | %d | %d | %d | %.1f%% | %s | %s | %.2f | %.2f | %d | %.2f |\n",
                    pairings[p].contender.c_str(), pairings[p].opponent.c_str(), games, t.wins, t.draws,
                    t.losses, rate * 100.0, targetText.c_str(), result, t.contenderPoints / t.minutes,
                    t.opponentPoints / t.minutes, t.gameOvers, t.minutes / games);
    }
}

// Splits at the first colon, so "level 3:greedy" gives "level 3" and "greedy". Spaces around the
// colon would stay in the names and be refused. Pairings given this way have no target.
bool ParsePairing(const std::string& text, Pairing* pairing) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    *pairing = {text.substr(0, colon), text.substr(colon + 1), 0.0};
    return IsSeatName(pairing->contender) && IsSeatName(pairing->opponent);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: rolvo_tournament [--games N] [--jobs J] [--first-seed S] [--pairing \"A:B\"]...\n"
                 "  A and B: \"level 1\" to \"level 3\", random or greedy\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int games = 200, jobs = 2;
    unsigned firstSeed = 1;
    std::vector<Pairing> pairings;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Every option takes a value, so a last argument standing alone is refused, whatever it
        // is.
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (option == "--games") {
            games = std::atoi(value.c_str());
        } else if (option == "--jobs") {
            jobs = std::atoi(value.c_str());
        } else if (option == "--first-seed") {
            firstSeed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (option == "--pairing") {
            Pairing pairing;
            if (!ParsePairing(value, &pairing)) return Usage();
            pairings.push_back(pairing);
        } else {
            return Usage();
        }
    }
    // Also catches values that aren't numbers, since atoi turns them into 0.
    if (games < 1 || jobs < 1) return Usage();
    if (pairings.empty()) pairings = kMeasured;
    std::printf("%d games a pairing, seeds %u to %u, %u ms updates, at most %d s of game time, %d jobs\n",
                games, firstSeed, firstSeed + static_cast<unsigned>(games) - 1, kUpdateMs, kGameMs / 1000,
                jobs);
    // Shows the heading before the long wait and leaves no buffered text for fork to copy into the
    // children.
    std::fflush(stdout);

    int pipes[2];
    if (pipe(pipes) != 0) return 1;
    std::vector<pid_t> children;
    // All jobs share one pipe. With more jobs than games, the extra ones find nothing to play and
    // exit with success.
    for (int job = 0; job < jobs; ++job) {
        const pid_t pid = fork();
        if (pid < 0) return 1;
        if (pid == 0) {
            close(pipes[0]);
            RunJob(pairings, games, job, jobs, firstSeed, pipes[1]);
            // Ends the child here, so it never runs on into the parent's loop, and skips the exit
            // handlers and stdio buffers it inherited.
            std::_Exit(0);
        }
        children.push_back(pid);
    }
    // The parent must give up its own write end, or read would never see the end of the pipe and
    // the loop below would hang after the last job exits.
    close(pipes[1]);

    std::vector<Tally> tallies(pairings.size());
    std::vector<int> played(pairings.size(), 0);
    Outcome outcome;
    int received = 0;
    // Ends when every job has closed its write end, or on a failed or short read. Outcomes arrive
    // in any order, so each carries its pairing.
    while (read(pipes[0], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome)) {
        Tally& t = tallies[static_cast<size_t>(outcome.pairing)];
        t.wins += outcome.contenderScore > outcome.opponentScore;
        t.draws += outcome.contenderScore == outcome.opponentScore;
        t.losses += outcome.contenderScore < outcome.opponentScore;
        t.contenderPoints += outcome.contenderScore;
        t.opponentPoints += outcome.opponentScore;
        t.minutes += outcome.ms / 60000.0;
        // Play stops only at game over or at the time limit, so a shorter game must have ended by
        // game over.
        t.gameOvers += outcome.ms < kGameMs;
        if (++played[static_cast<size_t>(outcome.pairing)] == games)
            std::fprintf(stderr, "%s against %s: done\n",
                         pairings[static_cast<size_t>(outcome.pairing)].contender.c_str(),
                         pairings[static_cast<size_t>(outcome.pairing)].opponent.c_str());
        ++received;
    }
    // Seven pairings of 200 games must bring 1400 outcomes. The exit statuses below are checked as
    // well, and one failure is enough to withhold the table, whose rates divide by the full number
    // of games.
    bool failed = received != games * static_cast<int>(pairings.size());
    for (const pid_t pid : children) {
        int status = 0;
        // Waiting comes after the reading, since a job could block on a full pipe and never exit
        // if nobody emptied it.
        waitpid(pid, &status, 0);
        failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    if (failed) {
        std::fprintf(stderr, "a job ended before playing all its games\n");
        return 1;
    }
    PrintTable(pairings, tallies, games);
    return 0;
}
