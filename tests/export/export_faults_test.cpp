// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program attacked from outside: limits on memory and file size, signals in the middle of an
// export, odd things at the target, paths and arguments at their limits, a broken font cache and
// Qt's own switches. Whatever happens, the run says one line and fails, or succeeds silently; the
// old file keeps its bytes and the folder gains nothing else.

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/export/export_program_support.h"

namespace export_test {
namespace {

const QByteArray kOldBytes = "the picture of yesterday";

QByteArray Bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

void WriteOld(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(kOldBytes), kOldBytes.size());
}

// A fontconfig of the runs' own whose cache lives in `folder`: a run starved of memory can write
// an empty cache, and as root the machine's would then hide every font from every program.
// With `fonts` false it knows no font folder at all, as a stale or emptied cache answers.
QString PrivateFontConfig(const QTemporaryDir& folder, bool fonts = true) {
    const QString path = folder.filePath("fonts.conf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
    file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
               "<cachedir>" +
               folder.path().toUtf8() + "</cachedir>\n");
    if (fonts) {
        file.write("<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n");
    }
    file.write("</fontconfig>\n");
    return path;
}

std::function<void()> Limit(int resource, rlim_t value) {
    return [resource, value] {
        const rlimit limit{value, value};
        if (setrlimit(resource, &limit) != 0) {
            _exit(126);
        }
    };
}

enum class TTarget { OldFile, Fifo, Socket };

struct TFaultCase {
    const char* What;
    QStringList Arguments; // NAME stands for the target's name
    TTarget Target = TTarget::OldFile;
    std::function<void()> ChildSetUp;
    std::function<void(QProcessEnvironment&)> Environment;
    int ExitCode = 1;
    std::string Err; // the whole of standard error
};

TEST(ExportFaults, EachFaultFailsInOneLineAndLeavesTheOldFileAlone) {
    QTemporaryDir fontCache;
    ASSERT_TRUE(fontCache.isValid());
    const QString fontConfig = PrivateFontConfig(fontCache);
    const QString sheet = "caption,copies\nfirst,3\nsecond,2\n";
    // A folder of mode 0755 that is not ours: as root one made and given away, else the system's.
    QTemporaryDir runtimeParent;
    ASSERT_TRUE(runtimeParent.isValid());
    QString othersFolder = "/usr";
    if (geteuid() == 0) {
        othersFolder = runtimeParent.filePath("others");
        ASSERT_TRUE(QDir().mkdir(othersFolder));
        const QByteArray path = othersFolder.toLocal8Bit();
        ASSERT_EQ(chown(path.constData(), 65534, 65534), 0);
        ASSERT_EQ(chmod(path.constData(), 0755), 0);
    }
    const TFaultCase cases[] = {
        {"over the file size limit: an error, not SIGXFSZ",
         {"--size", "2000x2000", "-o", "scale.png"},
         TTarget::OldFile,
         Limit(RLIMIT_FSIZE, 4096),
         {},
         1,
         "Cannot write the file 'scale.png': File too large.\n"},
        {"over the file size limit, a sheet",
         {"--sheet", "knobs.csv", "-o", "scale.pdf"},
         TTarget::OldFile,
         Limit(RLIMIT_FSIZE, 2048),
         {},
         1,
         "Cannot write the file 'scale.pdf': File too large.\n"},
        {"a FIFO at the target",
         {"-o", "scale.png"},
         TTarget::Fifo,
         {},
         {},
         1,
         "Cannot write the file 'scale.png': it is a FIFO (named pipe), not a regular file.\n"},
        {"a socket at the target",
         {"-o", "scale.svg"},
         TTarget::Socket,
         {},
         {},
         1,
         "Cannot write the file 'scale.svg': it is a socket, not a regular file.\n"},
        // Qt's platform set-up looks into the runtime folder and makes it when it is missing:
        // under a file it can be made on no machine, and Qt says so before any handler of ours
        // could be asked; a folder of another user's it refuses with another remark.
        {"QT_FATAL_WARNINGS cannot abort a good run, nor a runtime folder Qt cannot make",
         {"-o", "scale.pdf"},
         TTarget::OldFile,
         {},
         [](QProcessEnvironment& e) {
             e.insert("QT_FATAL_WARNINGS", "1");
             e.insert("XDG_RUNTIME_DIR", "/dev/null/runtime");
         },
         0,
         ""},
        {"no runtime folder named",
         {"-o", "scale.png"},
         TTarget::OldFile,
         {},
         [](QProcessEnvironment& e) {
             e.insert("QT_FATAL_WARNINGS", "1");
             e.remove("XDG_RUNTIME_DIR");
         },
         0,
         ""},
        {"a runtime folder of another user's, open to all",
         {"-o", "scale.svg"},
         TTarget::OldFile,
         {},
         [&othersFolder](QProcessEnvironment& e) {
             e.insert("QT_FATAL_WARNINGS", "1");
             e.insert("XDG_RUNTIME_DIR", othersFolder);
         },
         0,
         ""},
        {"few file handles: Qt's remarks stay off a good run",
         {"--text-as-paths", "-o", "scale.svg"},
         TTarget::OldFile,
         Limit(RLIMIT_NOFILE, 10),
         {},
         0,
         ""},
    };
    for (const TFaultCase& c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        {
            QFile table(folder.filePath("knobs.csv"));
            ASSERT_TRUE(table.open(QIODevice::WriteOnly));
            table.write(sheet.toUtf8());
        }
        const QString name = c.Arguments.last();
        const QString path = folder.filePath(name);
        int listening = -1;
        switch (c.Target) {
        case TTarget::OldFile:
            WriteOld(path);
            break;
        case TTarget::Fifo:
            ASSERT_EQ(mkfifo(path.toLocal8Bit().constData(), 0644), 0);
            break;
        case TTarget::Socket: {
            listening = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray bytes = path.toLocal8Bit();
            ASSERT_LT(static_cast<std::size_t>(bytes.size()), sizeof address.sun_path);
            std::memcpy(address.sun_path, bytes.constData(),
                        static_cast<std::size_t>(bytes.size()));
            ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            break;
        }
        }
        const QStringList before = FolderEntries(folder.path());
        QProcessEnvironment environment = HeadlessEnvironment();
        environment.insert("FONTCONFIG_FILE", fontConfig);
        if (c.Environment) {
            c.Environment(environment);
        }
        const TRun run = RunProgram(c.Arguments, folder.path(), environment, c.ChildSetUp);
        EXPECT_EQ(run.ExitCode, c.ExitCode);
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_EQ(FolderEntries(folder.path()), before);
        const QFileInfo target(path);
        switch (c.Target) {
        case TTarget::OldFile:
            if (c.ExitCode == 0) {
                EXPECT_GT(target.size(), kOldBytes.size());
            } else {
                EXPECT_EQ(Bytes(path), kOldBytes);
            }
            break;
        case TTarget::Fifo:
            EXPECT_FALSE(target.isFile());
            EXPECT_EQ(target.size(), 0);
            break;
        case TTarget::Socket:
            EXPECT_FALSE(target.isFile());
            close(listening);
            break;
        }
    }
}

TEST(ExportFaults, AHugeArgumentIsShortenedInTheMiddleOfTheMessage) {
    const std::string huge(100000, '7');
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        QStringList Arguments;
        int ExitCode;
        std::string Begins, Ends;
    } cases[] = {
        {{"--min", QString::fromStdString(huge + "x"), "-o", "scale.png"},
         1,
         "'7777",
         "777x' is not a valid floating point value.\n"},
        {{"--size", QString::fromStdString(huge), "-o", "scale.png"},
         2,
         "knobscale-export: --size wants WIDTHxHEIGHT, each 1 to 32767 pixels, not '777",
         "777'\nUsage: "},
        {{"-o", QString::fromStdString("no-such-folder/" + huge + ".pdf")},
         1,
         "Cannot write the file 'no-such-folder/777",
         "777.pdf': No such file or directory.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Begins);
        const TRun run = RunProgram(c.Arguments, folder.path());
        EXPECT_EQ(run.ExitCode, c.ExitCode);
        const std::string firstLines =
            c.ExitCode == 2 ? run.Err.substr(0, run.Err.find("\nUsage: ") + 8) : run.Err;
        EXPECT_LT(firstLines.size(), 600u) << firstLines.substr(0, 1000);
        EXPECT_EQ(firstLines.rfind(c.Begins, 0), 0u) << firstLines.substr(0, 200);
        EXPECT_NE(firstLines.find("7\u20267"), std::string::npos) << firstLines.substr(0, 1000);
        ASSERT_GE(firstLines.size(), c.Ends.size());
        EXPECT_EQ(firstLines.substr(firstLines.size() - c.Ends.size()), c.Ends);
        EXPECT_EQ(FolderEntries(folder.path()), QStringList());
    }
}

TEST(ExportFaults, APathJustShortOfTheSystemsLimitIsWritten) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Relative to the run's folder: nested folders of 200 bytes, then a name that brings the
    // path to 14 bytes short of PATH_MAX (its end byte included).
    QString relative;
    QDir dir(folder.path());
    const QString part(200, 'd');
    while (PATH_MAX - 15 - relative.size() > 250) {
        ASSERT_TRUE(dir.mkdir(part));
        ASSERT_TRUE(dir.cd(part));
        relative += part + "/";
    }
    const int nameLength = PATH_MAX - 14 - 1 - static_cast<int>(relative.size());
    ASSERT_GT(nameLength, 4);
    ASSERT_LE(nameLength, NAME_MAX);
    const QString name = QString(nameLength - 4, 'n') + ".png";
    const QString path = relative + name;
    ASSERT_EQ(path.size(), PATH_MAX - 15);
    const TRun run = RunProgram({"--size", "40x30", "-o", path}, folder.path());
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{name});
    // The folder's own path is now too long for the system: it is reached a folder at a time.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    for (qsizetype depth = 0; depth < relative.count('/'); ++depth) {
        ASSERT_TRUE(QDir::setCurrent(part));
    }
    const QImage written(name);
    QDir::setCurrent(previous);
    EXPECT_EQ(written.size(), QSize(40, 30));
}

// The open file of the export in the run's /proc, if it has one in `folder`: an unnamed file
// shows as "FOLDER/#INODE (deleted)".
std::optional<std::string> OpenFileIn(qint64 pid, const std::string& folder) {
    const QDir fds(QString("/proc/%1/fd").arg(pid));
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[PATH_MAX + 32];
        const ssize_t length =
            readlink(fds.filePath(fd).toLocal8Bit().constData(), target, sizeof target - 1);
        if (length > 0 &&
            std::string(target, static_cast<std::size_t>(length)).rfind(folder + "/", 0) == 0) {
            return std::string(target, static_cast<std::size_t>(length));
        }
    }
    return std::nullopt;
}

TEST(ExportFaults, AnySignalDuringAnExportLeavesNothingBehind) {
    for (const int signal :
         {SIGKILL, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath("scale.png");
        WriteOld(path);

        QProcess process;
        process.setProgram(KNOBSCALE_EXPORT_PROGRAM);
        process.setArguments({"--size", "8000x6000", "-o", "scale.png"});
        process.setWorkingDirectory(folder.path());
        QProcessEnvironment environment = HeadlessEnvironment();
        // A core dump of SIGQUIT would take long and say nothing here.
        process.setChildProcessModifier(Limit(RLIMIT_CORE, 0));
        process.setProcessEnvironment(environment);
        process.start();
        ASSERT_TRUE(process.waitForStarted());
        // The new file is open, and has no name, from before the picture is made until it is
        // complete: the signal comes while the picture is being drawn into it.
        QElapsedTimer waited;
        waited.start();
        const std::string canonical = QFileInfo(folder.path()).canonicalFilePath().toStdString();
        std::optional<std::string> open;
        while (!(open = OpenFileIn(process.processId(), canonical)) && waited.elapsed() < 60000 &&
               kill(static_cast<pid_t>(process.processId()), 0) == 0) {
            QThread::usleep(500);
        }
        ASSERT_TRUE(open) << "the export never opened its file";
        EXPECT_NE(open->find(" (deleted)"), std::string::npos) << *open;
        ASSERT_EQ(FolderEntries(folder.path()), QStringList{"scale.png"});
        ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), signal), 0);
        ASSERT_TRUE(process.waitForFinished(60000));

        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(process.exitCode(), signal); // ended by the signal itself
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{"scale.png"});
        EXPECT_EQ(Bytes(path), kOldBytes);
    }
}

// The one moment no signal handling covers: a SIGKILL after the new file is given its temporary
// name and before that name is renamed over the target. strace delivers it exactly there. The
// complete file left under the hidden name is removed by the next write of the same target.
TEST(ExportFaults, AKillBetweenLinkAndRenameLeavesAFileTheNextWriteRemoves) {
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty()) {
        GTEST_SKIP() << "strace is not installed (scripts/install-deps test installs it)";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("scale.png");
    WriteOld(path);
    QProcess killed;
    killed.setProgram(strace);
    killed.setArguments({"-f", "-qq", "-o", "/dev/null", "-e", "trace=renameat,renameat2", "-e",
                         "inject=renameat,renameat2:signal=SIGKILL", KNOBSCALE_EXPORT_PROGRAM, "-o",
                         "scale.png"});
    killed.setWorkingDirectory(folder.path());
    killed.setProcessEnvironment(HeadlessEnvironment());
    killed.start();
    ASSERT_TRUE(killed.waitForFinished(120000));
    const QStringList left = FolderEntries(folder.path());
    ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString() << "\n"
                              << killed.readAllStandardError().toStdString();
    EXPECT_TRUE(
        QRegularExpression(R"(^\.scale\.png\.[A-Za-z0-9]{8}\.tmp$)").match(left.first()).hasMatch())
        << left.first().toStdString();
    EXPECT_EQ(Bytes(path), kOldBytes);
    EXPECT_EQ(Bytes(folder.filePath(left.first())).left(8), QByteArray("\x89PNG\r\n\x1a\n"));

    const TRun run = RunProgram({"-o", "scale.png"}, folder.path());
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(FolderEntries(folder.path()), QStringList{"scale.png"});
    EXPECT_EQ(Bytes(path).left(8), QByteArray("\x89PNG\r\n\x1a\n"));
}

// The program tight limits can be tried on: a sanitizer reserves terabytes of address space, and
// its checks open pipes of their own (with none to be had, it takes a sound object for a broken
// one), so a sanitized build is tried through the release build of the same sources when there
// is one.
std::optional<QString> ProgramForTightLimits() {
#if defined(__SANITIZE_ADDRESS__)
    const QString release = QStringLiteral(KNOBSCALE_RELEASE_EXPORT_PROGRAM);
    if (!QFileInfo(release).isExecutable()) {
        return std::nullopt;
    }
    return release;
#else
    return QStringLiteral(KNOBSCALE_EXPORT_PROGRAM);
#endif
}

// Why a test of tight limits skips when there is no such program.
std::string NoProgramForTightLimits() {
    return std::string("this build runs under the sanitizers, whose reserved address space no "
                       "limit can bound and whose checks need files of their own, and there is no "
                       "release build at ") +
           KNOBSCALE_RELEASE_EXPORT_PROGRAM + " (make test builds it)";
}

#if defined(__SANITIZE_ADDRESS__)
// The last line a run wrote on standard error (the sanitizer may speak before it).
std::string LastLine(const std::string& err) {
    const std::size_t end = err.size() > 0 && err.back() == '\n' ? err.size() - 1 : err.size();
    const std::size_t start = err.rfind('\n', end == 0 ? 0 : end - 1);
    return err.substr(start == std::string::npos ? 0 : start + 1, end - (start + 1));
}

// Under the sanitizer no limit on the address space can be tried (see below); its allocator
// refuses the raster instead, and the program's own build names the picture it could not make.
TEST(ExportFaults, ARasterTheAllocatorRefusesIsNotEnoughMemoryForThatPicture) {
    QTemporaryDir fontCache;
    ASSERT_TRUE(fontCache.isValid());
    QProcessEnvironment environment = HeadlessEnvironment();
    environment.insert("FONTCONFIG_FILE", PrivateFontConfig(fontCache));
    environment.insert("ASAN_OPTIONS", "allocator_may_return_null=1:max_allocation_size_mb=16");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WriteOld(folder.filePath("scale.png"));
    const TRun run =
        RunProgram({"--size", "4000x3000", "-o", "scale.png"}, folder.path(), environment);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(LastLine(run.Err), "Not enough memory for a picture of 4166 x 3074 pixels.");
    EXPECT_EQ(FolderEntries(folder.path()), QStringList{"scale.png"});
    EXPECT_EQ(Bytes(folder.filePath("scale.png")), kOldBytes);
}
#endif

// The one sweep of the address space: from where the program's libraries just load to where each
// kind of export succeeds, every run writes its file or says that memory ran out.
TEST(ExportFaults, RunningOutOfMemoryAnywhereFailsInOneLineAndNeverAborts) {
    const std::optional<QString> program = ProgramForTightLimits();
    if (!program) {
        GTEST_SKIP() << NoProgramForTightLimits();
    }
    QString rows = "caption,copies\n";
    for (int row = 0; row < 500; ++row) {
        rows += QString("knob %1,1\n").arg(row);
    }
    // Runs the program within an address space of `kilobytes`; a run the program's own code does
    // not end (a signal, an abort) fails the test unless `beforeItsCode`.
    const auto runWithin = [&](rlim_t kilobytes, const QStringList& arguments,
                               const QString& folder, bool beforeItsCode = false) {
        // Fontconfig starved while it reads a font folder can write an empty cache for it; a
        // cache of each run's own keeps one run's failure from hiding the font from the next.
        QTemporaryDir fontCache;
        EXPECT_TRUE(fontCache.isValid());
        QProcessEnvironment environment = HeadlessEnvironment();
        environment.insert("FONTCONFIG_FILE", PrivateFontConfig(fontCache));
        if (!beforeItsCode) {
            return RunProgram(arguments, folder, environment, Limit(RLIMIT_AS, kilobytes << 10),
                              *program);
        }
        QProcess process;
        process.setProgram(*program);
        process.setChildProcessModifier(Limit(RLIMIT_AS, kilobytes << 10));
        process.setArguments(arguments);
        process.setWorkingDirectory(folder);
        process.setProcessEnvironment(environment);
        process.start();
        TRun run;
        EXPECT_TRUE(process.waitForFinished(120000));
        run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return run;
    };
    // The least address space in which the program's libraries load and its own code runs far
    // enough to print its version. Below it the dynamic loader, or a library's initialiser, ends
    // it in its own words before any code of the program can; from a megabyte above it, with room
    // for what varies from run to run, every ending is the program's.
    rlim_t loads = 0;
    for (rlim_t kilobytes = 40 << 10; kilobytes <= 1024 << 10 && loads == 0; kilobytes += 1 << 10) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        if (runWithin(kilobytes, {"--version"}, folder.path(), true).ExitCode == 0) {
            loads = kilobytes;
        }
    }
    ASSERT_GT(loads, 0u);
    const rlim_t least = loads + (1 << 10);

    const struct {
        const char* What;
        QStringList Arguments;
        rlim_t Span; // KiB above that in which the export goes from failing to succeeding
    } exports[] = {
        {"PNG", {"--size", "3000x2000", "-o", "scale.png"}, 40 << 10},
        {"PDF", {"--size", "3000x2000", "-o", "scale.pdf"}, 56 << 10},
        {"sheet", {"--sheet", "knobs.csv", "-o", "scale.pdf"}, 72 << 10},
        {"sheet as paths",
         {"--sheet", "knobs.csv", "--text-as-paths", "-o", "scale.pdf"},
         72 << 10},
        {"SVG sheet as paths",
         {"--sheet", "knobs.csv", "--page", "5000x5000mm", "--text-as-paths", "-o", "scale.svg"},
         72 << 10},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.What);
        int failed = 0, written = 0;
        for (rlim_t kilobytes = least; kilobytes <= least + e.Span; kilobytes += 2 << 10) {
            SCOPED_TRACE(std::to_string(kilobytes) + " KiB");
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            {
                QFile table(folder.filePath("knobs.csv"));
                ASSERT_TRUE(table.open(QIODevice::WriteOnly));
                table.write(rows.toUtf8());
            }
            const QString target = folder.filePath(e.Arguments.last());
            WriteOld(target);
            const TRun run = runWithin(kilobytes, e.Arguments, folder.path());
            EXPECT_EQ(FolderEntries(folder.path()), (QStringList{"knobs.csv", e.Arguments.last()}));
            if (run.ExitCode == 0) {
                ++written;
                EXPECT_EQ(run.Err, "");
                const QByteArray bytes = Bytes(target);
                // A blank page would be a few hundred bytes of PDF or SVG.
                EXPECT_GT(bytes.size(), 4000) << "a file written short";
                continue;
            }
            ++failed;
            EXPECT_EQ(run.ExitCode, 1) << run.Err;
            EXPECT_EQ(run.Err.rfind("Not enough memory", 0), 0u) << run.Err;
            EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
            EXPECT_EQ(Bytes(target), kOldBytes);
        }
        EXPECT_GT(failed, 0);
        EXPECT_GT(written, 0);
    }
}

// With too few files allowed open, Qt cannot load its platform plugin, fontconfig cannot read
// its configuration and the new file cannot be opened; their own words would suggest reinstalling
// the program, rebuilding the font cache or leave the user to guess which limit. The limit itself
// is named instead, with the least that works. The child keeps only its standard streams, so what
// it can open is the same wherever the test runs.
TEST(ExportFaults, TooFewOpenFilesAreNamedAsTheCause) {
    const std::optional<QString> program = ProgramForTightLimits();
    if (!program) {
        GTEST_SKIP() << NoProgramForTightLimits();
    }
    QTemporaryDir fontCache;
    ASSERT_TRUE(fontCache.isValid());
    QProcessEnvironment environment = HeadlessEnvironment();
    environment.insert("FONTCONFIG_FILE", PrivateFontConfig(fontCache));
    const auto runWithin = [&](rlim_t limit, const QString& folder) {
        return RunProgram(
            {"-o", "scale.png"}, folder, environment,
            [limit] {
                close_range(3, ~0U, 0);
                Limit(RLIMIT_NOFILE, limit)();
            },
            *program);
    };
    // The least limit a run works with, as the message must state it.
    rlim_t least = 0;
    for (rlim_t limit = 3; limit <= 64 && least == 0; ++limit) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        if (runWithin(limit, folder.path()).ExitCode == 0) {
            least = limit;
        }
    }
    ASSERT_GT(least, 0u);
    const struct {
        rlim_t Limit;
        const char* Doing;
    } cases[] = {{4, "to start"}, {5, "to write the file 'scale.png'"}, {6, "to read the fonts"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Limit);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath("scale.png");
        WriteOld(path);
        const TRun run = runWithin(c.Limit, folder.path());
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, std::string("Too few files may be open at once ") + c.Doing +
                               ": the limit (ulimit -n) is " + std::to_string(c.Limit) +
                               "; allow at least " + std::to_string(least) + ".\n");
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{"scale.png"});
        EXPECT_EQ(Bytes(path), kOldBytes);
    }
}

TEST(ExportFaults, AFontHiddenByAStaleCacheIsSaidSoWithNoRowBlamed) {
    QTemporaryDir fontCache;
    ASSERT_TRUE(fontCache.isValid());
    if (!QFile::exists("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf")) {
        GTEST_SKIP() << "DejaVu Sans Condensed is not installed here";
    }
    QProcessEnvironment environment = HeadlessEnvironment();
    environment.insert("FONTCONFIG_FILE", PrivateFontConfig(fontCache, false));
    const std::string message =
        "The font 'DejaVu Sans Condensed' is missing from fontconfig's list although its file "
        "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf is installed: its cache may be "
        "stale; run 'fc-cache -f' (as root for the system's cache)\n";
    for (const QStringList& arguments :
         {QStringList{"-o", "scale.png"}, QStringList{"-o", "scale.pdf"},
          QStringList{"--sheet", "knobs.csv", "-o", "scale.pdf"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile table(folder.filePath("knobs.csv"));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write("caption\nfirst\n");
        table.close();
        const TRun run = RunProgram(arguments, folder.path(), environment);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, message);
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{"knobs.csv"});
    }
}

} // namespace
} // namespace export_test
