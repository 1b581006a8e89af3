#pragma once

// True when Qt has somewhere to show a window: a display, or a platform chosen explicitly.
// Otherwise prints one line to standard error saying what to do instead.
bool CheckDisplayOrExplain(const char* programName);
