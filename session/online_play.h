// Online play inside the session: the match (online/match.h) that --host or
// --join starts, turned once a frame, and the game it shows. session.h's
// calls come here when g_options asks for online play.
#pragma once

void TakeOnlineTurn();
void RequestOnlinePause();
void RequestOnlineNewGame();
// F3: the computer takes the other seat, once its player has left.
void HandOnlineSeatToComputer();
