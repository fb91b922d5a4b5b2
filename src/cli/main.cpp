#include "cli/cli.h"

#include <unistd.h>

int main(int argc, char **argv) { return octavane::cli::Run(argc, argv, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO); }
