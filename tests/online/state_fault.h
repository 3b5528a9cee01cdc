// A fault no program of ours makes by itself, for the tests of desync
// repair: one side's game is changed behind the rules' back, player 1's score
// raised by one in a confirmed state, so that its state hashes part from the
// other side's.
#pragma once

#include "rollback/session.h"

// Changes the state before the last confirmed tick, and runs on from it as
// the session does with a state from elsewhere. False when the session has
// confirmed no tick yet.
bool AddToPlayer1sScore(RollbackSession& session);
