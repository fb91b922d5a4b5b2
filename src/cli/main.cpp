// octavane-cli: Octavane's batch conversion on the command line.
#include "cli/cli.h"

int main(int argc, char **argv) { return octavane::cli::Run(argc, argv, stdin, stdout, stderr); }
