// The network's NAT64 prefixes on the command line: --discover-nat64 prints them, and
// --nat64-prefix auto puts them among the prefixes given, before the first row.
#pragma once

#include "cli/options.h"
#include "cli/output.h"

namespace octavane::cli {

// Writes one row per prefix found; the exit status: 0 found, 1 no DNS64, 2 no resolver
// answered (said on err).
int PrintNat64Discovery(const Options &options, QIODevice &out, Sink &err);

// Puts the prefixes found where "auto" was given and makes the first prefix the one the
// columns write under. False, having said why on err, when none was found and no other
// prefix was given: the run stops before any row.
bool DiscoverNat64Prefixes(Options &options, Sink &err);

} // namespace octavane::cli
