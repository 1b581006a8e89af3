// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// knobscale-export: one scale into one PNG, SVG, PDF, DXF or HPGL file, without a window.

#include <iostream>
#include <string>
#include <vector>

#include "export/export_command.h"
#include "export/headless_application.h"
#include "system/out_of_memory.h"

int main(int argc, char** argv) {
    EndCleanlyWhenMemoryRunsOut();
    const TExportCommand command =
        ParseExportCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (command.Action != TExportAction::Export) {
        // Help, version and usage errors need no fonts and no platform.
        return AnswerExportCommand(command, std::cout, std::cerr);
    }
    const THeadlessApplication application("knobscale-export");
    return RunExportCommand(command, std::cerr);
}
