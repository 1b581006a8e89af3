// Every way a run can fail: the window's message or a usage text, the exit status, and no file
// left behind, not even a temporary one.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        // The window's raster for this area is too large; the angle is still read before it.
        {{"--size", "20000x20000", "-o", "scale.png"},
         "Not enough memory for a picture of 20166 x 20074 pixels.\n"},
        {{"--size", "20000x20000", "--angle", "wide", "-o", "scale.png"},
         "'wide' is not a valid floating point value.\n"},
        {{"--size", "32767x1", "-o", "scale.png"},
         "Not enough memory for a picture of 32933 x 75 pixels.\n"},
        {{"-o", "no-such-folder/scale.png"},
         "Cannot write the file 'no-such-folder/scale.png': No such file or directory.\n"},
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

TEST(ExportErrors, AFailedRunLeavesTheFileThatWasThere) {
    for (const char* name : {"scale.png", "scale.svg", "scale.pdf"}) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile old(folder.filePath(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the picture of yesterday");
        old.close();

        const TRun run = RunProgram({"--min", "12,5", "-o", name}, folder.path());
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{name});
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "the picture of yesterday");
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

TEST(ExportErrors, AWrongCommandLineGivesUsageAndStatusTwo) {
    struct TUsageCase {
        QStringList Arguments;
        std::string FirstLine;
    };
    const TUsageCase cases[] = {
        {{"--colour", "red", "-o", "scale.png"}, "unknown option '--colour'"},
        {{"-o", "scale.png", "--angle"}, "option '--angle' needs a value"},
        {{"--size", "0x10", "-o", "scale.png"},
         "--size wants WIDTHxHEIGHT, each 1 to 32767 pixels, not '0x10'"},
        {{"--size", "32768x10", "-o", "scale.png"},
         "--size wants WIDTHxHEIGHT, each 1 to 32767 pixels, not '32768x10'"},
        {{"--dpi", "96.5", "-o", "scale.pdf"},
         "--dpi wants a whole number from 10 to 9600, not '96.5'"},
        {{"--min", "1"}, "no output file given (-o FILE)"},
        {{"-o", "scale.bmp"}, "the output file must end in .png, .svg or .pdf: 'scale.bmp'"},
        {{"-o", "scale.png", "extra"}, "unexpected argument 'extra'"},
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
        EXPECT_EQ(FolderEntries(folder.path()), QStringList());
    }
}

} // namespace
} // namespace export_test
