// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing a file whole or not at all, beside the target, without following surprises.

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/atomic_file.h"

namespace {

// Plants files, folders, links and FIFOs in fresh temporary folders, replaces a target there, and
// compares bytes, permissions and the folder's whole listing afterwards. The listing includes
// hidden entries, so a temporary file left beside the target fails the comparison. Some tests go
// through the one-call WriteFileAtomically; others build a TFileReplacement, whose constructor
// opens the replacement and whose Commit supplies the bytes, to run the unnamed and the named
// temporary file through the same checks. The umask and the current folder belong to the whole
// process, so tests that change them put them back.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A failed open is recorded but does not stop the test, as a fatal assertion needs a function
// returning void; the result is then empty.
QByteArray Read(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Creates or truncates the file. The QFile closes on return, so the bytes are on disk for the
// caller's next step. A failed assertion leaves only this helper, and the calling test goes on.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(AtomicFile, WritesAllBytesAndReplacesWhatWasThere) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("scale.pdf").toStdString();
    // 3145735 bytes: large enough to need many blocks, and the odd 7 leave the last one partly
    // filled.
    std::string bytes(3 * 1024 * 1024 + 7, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Repeats every 251 bytes, a prime, so a block of a power-of-two size that is lost,
        // doubled or swapped shifts the pattern and shows. The first values are 0, 138 and 25; the
        // zeros also catch a write that stops at a NUL.
        bytes[i] = static_cast<char>(i * 7919 % 251);
    }
    WriteFileAtomically(path, bytes);
    EXPECT_EQ(Read(folder.filePath("scale.pdf")).toStdString(), bytes);

    // Much shorter than the first content, so any tail left from it would show.
    WriteFileAtomically(path, "second");
    EXPECT_EQ(Read(folder.filePath("scale.pdf")), "second");
    EXPECT_EQ(Entries(folder.path()), QStringList{"scale.pdf"});
}

TEST(AtomicFile, ARelativeNameLandsInTheCurrentFolder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    WriteFileAtomically("scale.svg", "<svg/>");
    // Put back before the checks, which use full paths and so do not depend on the current folder.
    QDir::setCurrent(previous);
    EXPECT_EQ(Read(folder.filePath("scale.svg")), "<svg/>");
    EXPECT_EQ(Entries(folder.path()), QStringList{"scale.svg"});
}

TEST(AtomicFile, ASymbolicLinkAtThePathIsReplacedNotWrittenThrough) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Write(folder.filePath("precious.txt"), "keep me");
    // The existing file comes first, the name of the new link second.
    ASSERT_TRUE(QFile::link(folder.filePath("precious.txt"), folder.filePath("scale.png")));

    WriteFileAtomically(folder.filePath("scale.png").toStdString(), "picture");
    EXPECT_FALSE(QFileInfo(folder.filePath("scale.png")).isSymLink());
    EXPECT_EQ(Read(folder.filePath("scale.png")), "picture");
    EXPECT_EQ(Read(folder.filePath("precious.txt")), "keep me");
}

TEST(AtomicFile, AHardLinkToTheTargetIsBrokenAndKeepsTheOldBytes) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Write(folder.filePath("precious.txt"), "keep me");
    // Both names now share one inode: writing into the target in place would change precious.txt
    // as well.
    ASSERT_EQ(link(folder.filePath("precious.txt").toLocal8Bit().constData(),
                   folder.filePath("scale.png").toLocal8Bit().constData()),
              0);

    WriteFileAtomically(folder.filePath("scale.png").toStdString(), "picture");
    EXPECT_EQ(Read(folder.filePath("scale.png")), "picture");
    EXPECT_EQ(Read(folder.filePath("precious.txt")), "keep me");
    struct stat written {};
    ASSERT_EQ(stat(folder.filePath("scale.png").toLocal8Bit().constData(), &written), 0);
    // A count of one shows that the target is a new inode, no longer shared with precious.txt.
    EXPECT_EQ(written.st_nlink, 1u);
}

// A kill between naming the new file and renaming it leaves it beside the target; the next write
// of that target takes away such leftovers, and nothing else.
TEST(AtomicFile, TheNextWriteRemovesAKilledWritesLeftoverOfTheSameTarget) {
    // The first two rows are true leftovers. The folder, link and other user's rows have equally
    // well-formed names, so only their type or owner can spare them.
    const struct {
        const char* Name;
        const char* Kind; // "file", "folder", "link", "other's" (a file of another user)
        bool Removed;
    } cases[] = {
        {".scale.png.aB3dE6gH.tmp", "file", true},     {".scale.png.zzzzzzzz.tmp", "file", true},
        {".scale.png.aB3dE6g.tmp", "file", false},    // a suffix too short
        {".scale.png.aB3dE6g-.tmp", "file", false},   // not of our alphabet
        {".scale.png.aB3dE6gH.tmpx", "file", false},  // another ending
        {".scale.pngx.aB3dE6gH.tmp", "file", false},  // another target's
        {".other.png.aB3dE6gH.tmp", "file", false},   // another target's
        {"scale.png.aB3dE6gH.tmp", "file", false},    // not hidden
        {".scale.png.FoLdEr00.tmp", "folder", false}, // not a file
        {".scale.png.LiNk0000.tmp", "link", false},   // not a file
        {".scale.png.OtHeRs00.tmp", "other's", false},
    };
    // The clean-up must not depend on which kind of temporary file the next write uses itself.
    for (const TTemporaryFile kind : {TTemporaryFile::Unnamed, TTemporaryFile::Named}) {
        SCOPED_TRACE(kind == TTemporaryFile::Unnamed ? "unnamed" : "named");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath("scale.png");
        Write(path, "old");
        Write(folder.filePath("precious.txt"), "keep me");
        QStringList expected{"precious.txt", "scale.png"};
        bool othersPlanted = false;
        for (const auto& c : cases) {
            const QString at = folder.filePath(c.Name);
            // A std::string, so that the comparisons below are of text and not of pointers.
            const std::string kindOf = c.Kind;
            if (kindOf == "folder") {
                ASSERT_TRUE(QDir().mkdir(at));
            } else if (kindOf == "link") {
                // Points at precious.txt, so a clean-up that followed the link would show in the
                // last check.
                ASSERT_TRUE(QFile::link(folder.filePath("precious.txt"), at));
            } else {
                Write(at, "a complete picture of before");
                if (kindOf == "other's") {
                    // Only a privileged test can give a file to another user.
                    if (chown(at.toLocal8Bit().constData(), 65534, 65534) != 0) {
                        // The file still belongs to the test's own user and would rightly be
                        // removed as a leftover, so it is taken away and never reaches the
                        // expected list.
                        QFile::remove(at);
                        continue;
                    }
                    othersPlanted = true;
                }
            }
            if (!c.Removed) {
                expected << c.Name;
            }
        }
        // Entries lists by name, while the cases were added in table order.
        expected.sort();
        {
            // In a block of its own, so that the replacement is destroyed before the folder is
            // listed.
            TFileReplacement file(path.toStdString(), kind);
            file.Commit("new");
        }
        EXPECT_EQ(Entries(folder.path()), expected)
            << "another user's file planted: " << othersPlanted;
        EXPECT_EQ(Read(path), "new");
        EXPECT_EQ(Read(folder.filePath("precious.txt")), "keep me");
    }
}

constexpr TTemporaryFile kKinds[] = {TTemporaryFile::Unnamed, TTemporaryFile::Named};

const char* KindName(TTemporaryFile kind) {
    return kind == TTemporaryFile::Unnamed ? "unnamed" : "named";
}

// Like WriteFileAtomically, but with the kind of temporary file chosen. Opening, commit and
// destruction all happen within the call, so a umask set around it covers the whole replacement.
void WriteFile(const QString& path, std::string_view bytes, TTemporaryFile kind) {
    TFileReplacement file(path.toStdString(), kind);
    file.Commit(bytes);
}

TEST(AtomicFile, NewFilesGetTheUsualPermissions) {
    for (const TTemporaryFile kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const mode_t previous = umask(027);
        WriteFile(folder.filePath("scale.png"), "picture", kind);
        // Restored before the assertion below, which would leave the test early and pass the umask
        // on to later ones.
        umask(previous);
        struct stat status {};
        ASSERT_EQ(stat(folder.filePath("scale.png").toLocal8Bit().constData(), &status), 0);
        // The usual 0666 less the umask 027 gives 0640: the group loses writing, others lose
        // everything.
        EXPECT_EQ(status.st_mode & 0777, 0640u);
    }
}

TEST(AtomicFile, AFailureNamesTheFileAndLeavesNothingBehind) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir("taken.png"));
    // Gives the folder content, so that the checks can tell it was neither emptied nor replaced.
    Write(folder.filePath("taken.png/inside"), "x");
    struct TCase {
        std::string Name;
        int Error; // the reason, in the words of the user's locale
    };
    const TCase cases[] = {
        {"missing/scale.png", ENOENT},
        {"taken.png", EISDIR},
        {"taken.png/", EISDIR},
        {"taken.png/inside/scale.png", ENOTDIR},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Joined as plain text to keep the trailing slash of "taken.png/": the message must quote
        // the path exactly as it was given.
        const std::string path = folder.path().toStdString() + "/" + c.Name;
        try {
            WriteFileAtomically(path, "picture");
            ADD_FAILURE() << "no failure";
        } catch (const EWriteError& e) {
            EXPECT_EQ(e.Message(), "Cannot write the file '" + path +
                                       "': " + std::generic_category().message(c.Error));
        }
        EXPECT_EQ(Entries(folder.path()), QStringList{"taken.png"});
        EXPECT_EQ(Entries(folder.filePath("taken.png")), QStringList{"inside"});
    }
}

// Keeps the set-user-ID, set-group-ID and sticky bits besides the nine permission bits, and drops
// the file type.
mode_t Mode(const QString& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.toLocal8Bit().constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

TEST(AtomicFile, AReplacedFileKeepsItsPermissionsWhateverTheUmask) {
    for (const TTemporaryFile kind : kKinds) {
        for (const mode_t mode : {0600, 0640, 0444 | 0200, 0660}) {
            // The trace shows the mode in decimal: 0640 appears as 416.
            SCOPED_TRACE(std::string(KindName(kind)) + " " + std::to_string(mode));
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            const QString path = folder.filePath("scale.png");
            Write(path, "old");
            ASSERT_EQ(chmod(path.toLocal8Bit().constData(), mode), 0);
            // This umask would turn 0660 into 0640, so a replacement that let it apply to the old
            // file's mode would fail.
            const mode_t previous = umask(022);
            WriteFile(path, "new", kind);
            umask(previous);
            EXPECT_EQ(Read(path), "new");
            EXPECT_EQ(Mode(path), mode);
        }
    }
}

TEST(AtomicFile, TheNewFileHasNoNameUntilItReplacesTheOldOne) {
    // Unnamed where the file system allows it (tmpfs and the usual disks do), so that not even
    // SIGKILL can leave it behind; the named fallback shows a hidden file beside the target.
    // The hidden file is the user's alone until the commit, whatever the umask: the target's
    // readers may not read what it is about to hold.
    const mode_t previous = umask(022);
    for (const TTemporaryFile kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        for (const bool commit : {false, true}) {
            SCOPED_TRACE(commit ? "committed" : "dropped");
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            const QString path = folder.filePath("scale.svg");
            Write(path, "old");
            {
                TFileReplacement file(path.toStdString(), kind);
                // Listed while the replacement is open and nothing has been committed.
                const QStringList during = Entries(folder.path());
                if (kind == TTemporaryFile::Unnamed) {
                    EXPECT_EQ(during, QStringList{"scale.svg"});
                } else {
                    // Fatal, as the next checks index the list. The hidden name comes first
                    // because a dot sorts before letters.
                    ASSERT_EQ(during.size(), 2);
                    EXPECT_TRUE(during[0].startsWith(".scale.svg.") && during[0].endsWith(".tmp"))
                        << during[0].toStdString();
                    EXPECT_EQ(Mode(folder.filePath(during[0])), 0600u);
                }
                EXPECT_EQ(Read(path), "old");
                if (commit) {
                    file.Commit("new");
                }
            }
            // By now the replacement is destroyed: committed or dropped, only the target may
            // remain.
            EXPECT_EQ(Entries(folder.path()), QStringList{"scale.svg"});
            EXPECT_EQ(Read(path), commit ? "new" : "old");
        }
    }
    umask(previous);
}

TEST(AtomicFile, OnlyARegularFileOrALinkIsReplaced) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("scale.png");
    ASSERT_EQ(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    try {
        WriteFileAtomically(path.toStdString(), "picture");
        ADD_FAILURE() << "a FIFO was replaced";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Cannot write the file '" + path.toStdString() +
                                   "': it is a FIFO (named pipe), not a regular file");
    }
    EXPECT_EQ(Entries(folder.path()), QStringList{"scale.png"});
    // The type is checked rather than the content, since opening a FIFO for reading waits for a
    // writer.
    EXPECT_FALSE(QFileInfo(path).isFile());
}

TEST(AtomicFile, OpeningFailsBeforeAnyBytesAreMade) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The bytes would come after; opening alone reports the folder.
    EXPECT_THROW(TFileReplacement(folder.filePath("missing/scale.png").toStdString()), EWriteError);
    EXPECT_THROW(TFileReplacement(folder.path().toStdString() + "/"), EWriteError);
    // Also shows that the missing folder was not created on the way.
    EXPECT_EQ(Entries(folder.path()), QStringList());
}

} // namespace
