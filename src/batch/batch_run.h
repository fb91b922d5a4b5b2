// The batch run: every row of the input list becomes a row of the result list with
// its text and its four IPv6 forms. A row whose pieces have no byte value is reported
// twice (full and shorthand form) and keeps those two cells empty. Rows are counted
// in wide integers: there is no row limit.
#pragma once

#include "shell/list_view.h"
#include "shell/platform.h"

namespace octavane {

void RunBatch(const ListView &input, ListView &results, MessageService &messages);

} // namespace octavane
