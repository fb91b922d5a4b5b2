#include "event_pump.h"

#include <QCoreApplication>

namespace octavane {

void EventPump::process() { QCoreApplication::processEvents(); }

} // namespace octavane
