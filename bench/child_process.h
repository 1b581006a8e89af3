// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A program run as a new process, the way a user's shell starts it, for the benchmarks that time
// whole runs: no shell in between, this process's environment, its standard output read.

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct TChildRun {
    std::string Error;  // empty when the program did its work and ended normally
    std::string Output; // what it wrote on standard output
    long PeakKiB = 0;
};

// Starts command[0] with the other arguments and this process's environment, no shell in between,
// reads its standard output and waits for it. `refuses`: the program is expected to refuse its
// work, ending with a failure status rather than normally.
inline TChildRun RunChild(const std::vector<std::string>& command, bool refuses = false) {
    TChildRun run;
    const char* path = command.front().c_str();
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        run.Error = std::string("no pipe: ") + std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path, &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        run.Error = std::string("cannot start ") + path + ": " + std::strerror(spawned);
        return run;
    }
    char buffer[256];
    for (;;) {
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got > 0) {
            run.Output.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(output[0]);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            run.Error = std::string("cannot wait for ") + path + ": " + std::strerror(errno);
            return run;
        }
    }
    if (refuses) {
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 0) {
            run.Error = std::string(path) + " did not refuse its work with a failure status";
            return run;
        }
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.Error = std::string(path) + " did not do its work and end normally";
        return run;
    }
    run.PeakKiB = usage.ru_maxrss;
    return run;
}
