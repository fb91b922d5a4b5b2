// A loaded batch window on the scripted platform, with a main window to go back to.
#pragma once

#include "batch/form2.h"
#include "tests/support/test_platform.h"

namespace octavane::testing {

struct BatchWindow : TestPlatform {
    QWidget main;
    Form2 form{platform, &main};
    BatchWindow() { form.Form_Load(); }
};

} // namespace octavane::testing
