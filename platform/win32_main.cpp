#include "platform/process_end.h"
#include "platform/win32.h"

#include <string>

// The process entry of a Windows program: WinMain receives the command line
// without the program's name and the default show command.
int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    // The classic load address of an executable; the handle only names the program.
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(uintptr_t{0x400000});
    const int exitCode = WinMain(instance, nullptr, commandLine.data(), SW_SHOWDEFAULT);
    ReleaseProcessResources();
    return exitCode;
}
