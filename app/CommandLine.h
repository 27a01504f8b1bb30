// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include "services/ControlProtocol.h"

#include <optional>

/** What the command line asks for. Read before the platform starts, so that --help and --version
 *  need neither a display nor the preferences file. */
struct CommandLine
{
    /** False: print `output` and `error` and end with `exitCode`, without starting. */
    bool run = true;
    int exitCode = 0;
    QString output; // for standard output
    QString error; // for standard error
    /** The preferences file given with --config, made absolute; empty for the usual one. */
    QString preferencesFile;
    /** A command for the program running on that file (--status, --pause, ...), sent instead of
     *  starting. */
    std::optional<control::Request> control;
    /** --history --csv: print the history instead of starting. */
    bool history = false;
};

/** Reads the arguments (the program's name first). Relative paths are taken against `currentDir`.
 *  The platform's own options (-platform, -display, -session, ...) are let through for it. */
CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentDir);
