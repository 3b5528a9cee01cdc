#include "platform/own_window.h"

bool ProgramOwnsItsWindow() {
    return false;
}
