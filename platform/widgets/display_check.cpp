/*
 * Judges from environment variables alone whether a window can be opened, without connecting to a
 * display.
 */
#include "platform/widgets/display_check.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

bool CheckDisplayOrExplain(const char* programName) {
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset.
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    std::fprintf(stderr,
                 "%s: no display to open a window on (DISPLAY is not set); try: xvfb-run -a %s\n",
                 programName, programName);
    return false;
}
