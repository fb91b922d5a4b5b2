#include "cli/cli.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    // A standard descriptor handed over closed is /dev/null, as system tools do, so that
    // no file the program opens takes its place (and diagnostics never land in -o's file).
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null != fd)
            return 2; // the lowest free descriptor is fd itself: nothing else can be done safely
    }
    return octavane::cli::Run(argc, argv, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}
