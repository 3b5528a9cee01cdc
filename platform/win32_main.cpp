#include "platform/process_end.h"
#include "platform/win32.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace {

// Started from a desktop menu, the program may find its standard streams
// closed. The next file it opened would take the free number and pass for
// standard input or output, and the final getchar would read from it: each
// closed stream gets /dev/null, where a Windows program without a console
// gets handles that read nothing and swallow what is written.
void OpenClosedStandardStreams() {
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // open takes the lowest free number: this one, as those below are open by now.
        if (fcntl(stream, F_GETFD) == -1) open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
}

}  // namespace

// The process entry of a Windows program: WinMain receives the command line
// without the program's name and the default show command.
int main(int argc, char** argv) {
    OpenClosedStandardStreams();
    // Windows has no such signal: writing to a console nobody reads fails and
    // the program goes on, rather than being killed by its log.
    std::signal(SIGPIPE, SIG_IGN);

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
