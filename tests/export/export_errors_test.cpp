// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every way a run can fail: the window's message or a usage text, the exit status, no file left
// behind, not even a temporary one, and an existing file kept with its bytes and permissions.

#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(ExportErrors, AFailedRunLeavesTheFileThatWasThere) {
    for (const char* name : {"scale.png", "scale.svg", "scale.pdf"}) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(name);
        WriteFile(path, "the picture of yesterday", 0640);

        const TRun run = RunProgram({"--min", "12,5", "-o", name}, folder.path());
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{name});
        EXPECT_EQ(Bytes(path), "the picture of yesterday");
        EXPECT_EQ(Mode(path), 0640u);
    }
}

TEST(ExportErrors, AReplacedFileKeepsItsPermissions) {
    for (const mode_t mode : {0600, 0640, 0664, 0604}) {
        SCOPED_TRACE(mode);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath("scale.svg");
        WriteFile(path, "old", mode);
        const TRun run = RunProgram({"-o", "scale.svg"}, folder.path());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_TRUE(Bytes(path).startsWith("<?xml"));
        EXPECT_EQ(Mode(path), mode);
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{"scale.svg"});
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

// The last line a run wrote on standard error (a sanitizer may speak before it).
std::string LastLine(const std::string& err) {
    const std::size_t end = err.size() > 0 && err.back() == '\n' ? err.size() - 1 : err.size();
    const std::size_t start = err.rfind('\n', end == 0 ? 0 : end - 1);
    return err.substr(start == std::string::npos ? 0 : start + 1, end - (start + 1));
}

TEST(ExportErrors, RunningOutOfMemorySaysSo) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves far more address space than any limit would allow; its allocator
    // refuses the raster instead.
    QProcessEnvironment environment = HeadlessEnvironment();
    environment.insert("ASAN_OPTIONS", "allocator_may_return_null=1:max_allocation_size_mb=16");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const TRun run =
        RunProgram({"--size", "4000x3000", "-o", "scale.png"}, folder.path(), environment);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(LastLine(run.Err), "Not enough memory for a picture of 4166 x 3074 pixels.");
    EXPECT_EQ(FolderEntries(folder.path()), QStringList());
#else
    // Whatever the limit on the address space, a run either writes the file or says that memory
    // ran out, leaving nothing behind.
    //
    // Fontconfig run short of memory can write an empty cache of the font folders, and as root it
    // writes the machine's own: every later program would then find no fonts at all. The runs get
    // a cache folder of their own, read and written before the machine's.
    QTemporaryDir fontCache;
    ASSERT_TRUE(fontCache.isValid());
    const QString fontConfig = fontCache.filePath("fonts.conf");
    {
        QFile file(fontConfig);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                   "<fontconfig>\n<cachedir>" +
                   fontCache.path().toUtf8() +
                   "</cachedir>\n<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                   "</fontconfig>\n");
    }
    QProcessEnvironment environment = HeadlessEnvironment();
    environment.insert("FONTCONFIG_FILE", fontConfig);
    const auto runWithin = [&](rlim_t megabytes, const QStringList& arguments,
                               const QString& folder) {
        const rlim_t bytes = megabytes << 20;
        return RunProgram(arguments, folder, environment, [bytes] {
            const rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_AS, &limit);
        });
    };
    // The least address space in which the program starts and writes a picture of one pixel:
    // below it the libraries and fonts fail to load, before any picture is asked for.
    rlim_t least = 0;
    for (rlim_t megabytes = 40; megabytes <= 1024 && least == 0; megabytes += 4) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        if (runWithin(megabytes, {"--size", "1x1", "-o", "dot.png"}, folder.path()).ExitCode == 0) {
            least = megabytes;
        }
    }
    ASSERT_GT(least, 0u);
    // The raster of 4166 x 3074 pixels needs some 50 MiB more.
    int failed = 0, written = 0;
    for (rlim_t megabytes = least; megabytes <= least + 160; megabytes += 8) {
        SCOPED_TRACE(std::to_string(megabytes) + " MiB");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const TRun run =
            runWithin(megabytes, {"--size", "4000x3000", "-o", "scale.png"}, folder.path());
        if (run.ExitCode == 0) {
            ++written;
            EXPECT_EQ(FolderEntries(folder.path()), QStringList{"scale.png"});
            continue;
        }
        ++failed;
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(LastLine(run.Err).rfind("Not enough memory", 0), 0u) << run.Err;
        EXPECT_EQ(FolderEntries(folder.path()), QStringList());
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(written, 0);
#endif
}

TEST(ExportErrors, AWrongCommandLineGivesUsageAndStatusTwo) {
    struct TUsageCase {
        QStringList Arguments;
        std::string FirstLine;
    };
    const TUsageCase cases[] = {
        {{"--colour", "red", "-o", "scale.png"}, "Unknown option 'colour'"},
        {{"-o", "scale.png", "--angle"}, "Missing value after '--angle'"},
        {{"--size", "0x10", "-o", "scale.png"},
         "--size wants WIDTHxHEIGHT, each 1 to 32767 pixels, not '0x10'"},
        {{"--size", "32768x10", "-o", "scale.svg"},
         "--size wants WIDTHxHEIGHT, each 1 to 32767 pixels, not '32768x10'"},
        {{"--dpi", "96.5", "-o", "scale.pdf"},
         "--dpi wants a whole number from 10 to 9600, not '96.5'"},
        {{"--min", "1"}, "no output file given (-o FILE)"},
        {{"-o", "scale.bmp"}, "the output file must end in .png, .svg or .pdf: 'scale.bmp'"},
        {{"-o", "scale.png", "extra"}, "unexpected argument 'extra'"},
        // The window's raster bounds a PNG, and readers bound a PDF page.
        {{"--size", "32602x10", "-o", "scale.png"},
         "--size 32602x10 is too large for a PNG: at most 32601 x 32693 pixels (the window's "
         "raster adds 166 x 74 and is at most 32767 a side)"},
        {{"--size", "20000x20000", "--angle", "wide", "-o", "scale.png"},
         "--size 20000x20000 is too large for a PNG: the window's raster of 20166 x 20074 pixels "
         "needs 1.51 GiB; the limit is 1 GiB"},
        {{"--size", "32767x100", "--dpi", "10", "-o", "scale.pdf"},
         "a PDF page must be 3 to 14400 points a side; 32767x100 pixels at 10 dpi make 235922.4 x "
         "720 points"},
        {{"--ring-diameter", "30mm", "--dpi", "300", "-o", "scale.pdf"},
         "--dpi and --ring-diameter cannot be combined: the ring's diameter sets the dpi"},
        // Escape sequences in what is repeated are shown, not obeyed.
        {{"--colour\x1B[2J", "-o", "scale.png"}, "Unknown option 'colour\\x1B[2J'"},
        {{"-o", "scale\x1B]0;x\x07.bmp"},
         "the output file must end in .png, .svg or .pdf: 'scale\\x1B]0;x\\x07.bmp'"},
    };
    for (const TUsageCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const TRun run = RunProgram(c.Arguments, folder.path());
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), "knobscale-export: " + c.FirstLine);
        EXPECT_NE(run.Err.find("\nUsage: knobscale-export "), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find('\x1B'), std::string::npos);
        EXPECT_EQ(FolderEntries(folder.path()), QStringList());
    }
}

} // namespace
} // namespace export_test
