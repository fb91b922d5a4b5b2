// octavane-cli: the batch conversion for scripts and pipelines. Reads addresses from
// the command line, files or standard input, and writes the chosen forms as TSV, CSV,
// JSON Lines or the batch window's saved-file layout. By default every line must be an
// IPv4 address read strictly; --window reads every text as the batch window does.
// Exit status: 0 every row converted, 1 some row did not, 2 usage errors, files that
// cannot be read or written, and a lack of memory; on 2 the -o file is left as it was.
#pragma once

namespace octavane::cli {

// Runs with the given descriptors for standard input, output and error.
int Run(int argc, char **argv, int in, int out, int err);

} // namespace octavane::cli
