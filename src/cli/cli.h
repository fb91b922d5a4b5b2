// octavane-cli: the batch conversion for scripts and pipelines. Reads addresses from
// the command line, files or standard input, by the same record rules as the batch
// window, and writes the chosen forms as TSV, CSV, JSON Lines or the window's
// saved-file layout. Exit status: 0 every row converted, 1 some row failed, 2 usage
// errors or files that cannot be read or written.
#pragma once

#include <cstdio>

namespace octavane::cli {

int Run(int argc, char **argv, std::FILE *in, std::FILE *out, std::FILE *err);

} // namespace octavane::cli
