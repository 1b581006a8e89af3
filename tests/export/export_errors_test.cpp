// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every way a run can fail: the window's message or a usage text, the exit status, no file left
// behind, not even a temporary one, and an existing file kept with its bytes and permissions.

#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "export/export_command.h"
#include "tests/export/export_program_support.h"

namespace export_test {
namespace {

struct TFailureCase {
    QStringList Arguments;
    std::string Err;
};

TEST(ExportErrors, AFailingScaleGivesTheWindowsMessageAndNoFile) {
    const TFailureCase cases[] = {
        {{"--min", "12,5", "-o", "scale.png"}, "'12,5' is not a valid floating point value.\n"},
        {{"--min", "12,5", "-o", "scale.svg"}, "'12,5' is not a valid floating point value.\n"},
        {{"--min", "12,5", "-o", "scale.pdf"}, "'12,5' is not a valid floating point value.\n"},
        {{"--max", "12", "-o", "scale.png"}, "Floating point division by zero.\n"},
        {{"--max", "12", "-o", "scale.svg"}, "Floating point division by zero.\n"},
        {{"--max", "12", "-o", "scale.pdf"}, "Floating point division by zero.\n"},
        {{"--max", "12", "-o", "dial.kicad_mod"}, "Floating point division by zero.\n"},
        // A footprint is named by its file; a name KiCad would not take is refused before work.
        {{"--max", "12", "-o", "a:b.kicad_mod"},
         "KiCad takes no ':' in a footprint's name, which is the file's name without its "
         "extension: 'a:b'\n"},
        {{"--max", "1e39", "-o", "scale.png"}, "Floating point overflow.\n"},
        {{"--nominal", "1e39", "-o", "scale.pdf"}, "Floating point overflow.\n"},
        // The redraw's order: the angle first, then minimum, maximum, nominal.
        {{"--nominal", "n", "--max", "x", "--min", "m", "--angle", "", "-o", "scale.svg"},
         "'' is not a valid floating point value.\n"},
        {{"--nominal", "n", "--max", "x", "--min", "m", "-o", "scale.pdf"},
         "'m' is not a valid floating point value.\n"},
        {{"--nominal", "n", "--max", "x", "-o", "scale.png"},
         "'x' is not a valid floating point value.\n"},
        // The user's text cannot steer the terminal.
        {{"--min", "\x1B]0;owned\x07\x1B[2J", "-o", "scale.png"},
         "'\\x1B]0;owned\\x07\\x1B[2J' is not a valid floating point value.\n"},
        // The folder is looked at before any work: a missing one is reported first.
        {{"--size", "8000x6000", "--min", "12,5", "-o", "no-such-folder/scale.png"},
         "Cannot write the file 'no-such-folder/scale.png': No such file or directory.\n"},
        {{"-o", "no-such-folder/\x1B[2Jscale.svg"},
         "Cannot write the file 'no-such-folder/\\x1B[2Jscale.svg': No such file or directory.\n"},
    };
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const TRun run = RunProgram(c.Arguments, folder.path());
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(FolderEntries(folder.path()), QStringList());
    }
}

void WriteFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), mode), 0);
}

mode_t Mode(const QString& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.toLocal8Bit().constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The file replacement's own tests try every mode under any umask; here the program has to write
// through it, whether the run fails or succeeds.
TEST(ExportErrors, AnExistingFileKeepsItsModeAndStaysWholeUnlessTheRunSucceeds) {
    const struct {
        const char* Name;
        QStringList Arguments;
        mode_t Mode;
        bool Replaced;
    } cases[] = {
        {"scale.png", {"--min", "12,5"}, 0640, false},
        {"scale.svg", {"--min", "12,5"}, 0640, false},
        {"scale.pdf", {"--min", "12,5"}, 0640, false},
        {"scale.svg", {}, 0604, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (c.Replaced ? " replaced" : " kept"));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(c.Name);
        WriteFile(path, "the picture of yesterday", c.Mode);

        const TRun run = RunProgram(c.Arguments + QStringList{"-o", c.Name}, folder.path());
        EXPECT_EQ(run.ExitCode, c.Replaced ? 0 : 1) << run.Err;
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{c.Name});
        if (c.Replaced) {
            EXPECT_TRUE(Bytes(path).startsWith("<?xml"));
        } else {
            EXPECT_EQ(Bytes(path), "the picture of yesterday");
        }
        EXPECT_EQ(Mode(path), c.Mode);
    }
}

TEST(ExportErrors, AFolderInTheWayIsReportedAndKept) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir("scale.pdf"));
    const TRun run = RunProgram({"-o", "scale.pdf"}, folder.path());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "Cannot write the file 'scale.pdf': Is a directory.\n");
    EXPECT_EQ(FolderEntries(folder.path()), QStringList{"scale.pdf"});
    EXPECT_TRUE(QDir(folder.filePath("scale.pdf")).isEmpty());
}

// Root may write anything, so as root the program runs as nobody, in a folder handed to nobody;
// anyone else runs it as themselves.
struct TUnprivileged {
    bool AsNobody = getuid() == 0;
    uid_t Uid = 65534;
    gid_t Gid = 65534;

    void Own(const QString& path) const {
        if (AsNobody) {
            ASSERT_EQ(chown(path.toLocal8Bit().constData(), Uid, Gid), 0) << path.toStdString();
        }
    }
    std::function<void()> SetUp() const {
        if (!AsNobody) {
            return {};
        }
        const uid_t uid = Uid;
        const gid_t gid = Gid;
        return [uid, gid] {
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
                _exit(127);
            }
        };
    }
};

// Whether the user the program runs as may reach and start it: a checkout in a folder closed to
// others (a private temporary folder, say) keeps nobody out of the program itself.
bool CanStartTheProgram(const TUnprivileged& user) {
    if (!user.AsNobody) {
        return true;
    }
    const std::function<void()> become = user.SetUp();
    const pid_t child = fork();
    if (child == 0) {
        become();
        _exit(access(KNOBSCALE_EXPORT_PROGRAM, X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST(ExportErrors, ATargetTheUserCannotWriteIsRefused) {
    const TUnprivileged user;
    if (!CanStartTheProgram(user)) {
        GTEST_SKIP() << "nobody cannot reach " << KNOBSCALE_EXPORT_PROGRAM
                     << ": the checkout lies in a folder closed to other users";
    }
    for (const char* name : {"scale.png", "scale.pdf"}) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        user.Own(folder.path());
        const QString path = folder.filePath(name);
        WriteFile(path, "read only", 0444);
        user.Own(path);

        const TRun run =
            RunProgram({"-o", name}, folder.path(), HeadlessEnvironment(), user.SetUp());
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err,
                  "Cannot write the file '" + std::string(name) + "': Permission denied.\n");
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{name});
        EXPECT_EQ(Bytes(path), "read only");
        EXPECT_EQ(Mode(path), 0444u);
    }

    // A folder that takes no new files, with or without the target in it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    user.Own(folder.path());
    const QString path = folder.filePath("old.png");
    WriteFile(path, "old", 0644);
    user.Own(path);
    ASSERT_EQ(chmod(folder.path().toLocal8Bit().constData(), 0555), 0);
    for (const char* name : {"old.png", "new.png"}) {
        SCOPED_TRACE(name);
        const TRun run =
            RunProgram({"-o", name}, folder.path(), HeadlessEnvironment(), user.SetUp());
        EXPECT_EQ(run.ExitCode, 1);
        // The folder is to blame, not the file, which its owner may write.
        EXPECT_EQ(run.Err, "Cannot write the file '" + std::string(name) +
                               "': its folder '.' takes no new files: Permission denied.\n");
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{"old.png"});
        EXPECT_EQ(Bytes(path), "old");
    }
    chmod(folder.path().toLocal8Bit().constData(), 0755);
}

// What a wrong command line prints is the parser's answer, whose words the parser's own tests
// hold; here the program only has to pass it on, before reading a table or an entry, and stop.
TEST(ExportErrors, AWrongCommandLineIsAnsweredAsTheParserAnswersItWithStatusTwo) {
    const std::vector<std::string> cases[] = {
        {"--colour", "red", "-o", "scale.png"},
        {"-o", "scale.png", "--angle"},
        {"--dpi", "96.5", "-o", "scale.pdf"},
        {"--min", "1"},
        {"-o", "scale.bmp"},
        // A usage error is found before the entries are read.
        {"--size", "20000x20000", "--angle", "wide", "-o", "scale.png"},
        {"--sheet", "missing.csv", "--rpm", "-o", "scale.pdf"},
        {"--colour\x1B[2J", "-o", "scale.png"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        QStringList typed;
        for (const std::string& argument : arguments) {
            typed << QString::fromStdString(argument);
        }
        SCOPED_TRACE(typed.join(' ').toStdString());
        std::ostringstream answer, unused;
        ASSERT_EQ(AnswerExportCommand(ParseExportCommand(arguments), unused, answer), kExitUsage);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const TRun run = RunProgram(typed, folder.path());
        EXPECT_EQ(run.ExitCode, kExitUsage);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, answer.str());
        EXPECT_EQ(FolderEntries(folder.path()), QStringList());
    }
}

} // namespace
} // namespace export_test
