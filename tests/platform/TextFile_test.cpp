/*
 * Checks the textfile helpers: splitting text into lines, decoding bytes under two rules, writing
 * lines, and reading files with errors that name the file. Decoding is table-driven through a
 * parameterized suite, and each case name becomes its test name.
 */
#include "platform/TextFile.h"
#include "support/TestSupport.h"

#include <QFile>

using textfile::Decoding;

TEST(TextFile, SplitLinesAtEveryLineEnd)
{
    // Each of CRLF, CR and LF ends a line, and a final line end adds no empty line after it. An
    // empty string gives no lines, while a lone CRLF gives one empty line.
    EXPECT_EQ(textfile::splitLines(QStringLiteral("a\r\nb\rc\nd\n")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(textfile::splitLines(QStringLiteral("a\n\nb")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_EQ(textfile::splitLines(QStringLiteral("\r\n")), QStringList{QString()});
    EXPECT_TRUE(textfile::splitLines(QString()).isEmpty());
}

// One decoding case: name labels the test, bytes is the input, rule selects how the encoding is
// chosen, and expected is the decoded text.
struct DecodeCase {
    const char *name;
    QByteArray bytes;
    Decoding rule;
    QString expected;
};

class TextFileDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TextFileDecode, Decodes)
{
    EXPECT_EQ(textfile::decode(GetParam().bytes, GetParam().rule), GetParam().expected);
}

// Utf8ThenBomThenAnsi accepts valid UTF-8 first; if the bytes are not valid UTF-8, all of them are
// read as Windows-1252, where E9 is é and 80 is the euro sign. BomThenAnsi never tries plain
// UTF-8, so without a BOM the two bytes of é come out as two Windows-1252 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileDecode,
    ::testing::Values(
        DecodeCase{"utf8", QByteArray("caf\xC3\xA9"), Decoding::Utf8ThenBomThenAnsi, QStringLiteral("caf\u00E9")},
        DecodeCase{"utf8_bom_skipped", QByteArray("\xEF\xBB\xBFx"), Decoding::Utf8ThenBomThenAnsi, QStringLiteral("x")},
        DecodeCase{"invalid_utf8_falls_to_1252", QByteArray("caf\xE9 \x80"), Decoding::Utf8ThenBomThenAnsi,
                   QStringLiteral("caf\u00E9 \u20AC")},
        DecodeCase{"utf16le_bom", QByteArray("\xFF\xFE" "a\0b\0", 6), Decoding::Utf8ThenBomThenAnsi, QStringLiteral("ab")},
        DecodeCase{"utf16be_bom", QByteArray("\xFE\xFF\0a\0b", 6), Decoding::BomThenAnsi, QStringLiteral("ab")},
        DecodeCase{"no_bom_is_1252_even_if_utf8", QByteArray("\xC3\xA9"), Decoding::BomThenAnsi,
                   QStringLiteral("\u00C3\u00A9")},
        DecodeCase{"utf8_bom_registry", QByteArray("\xEF\xBB\xBF\xC3\xA9"), Decoding::BomThenAnsi,
                   QStringLiteral("\u00E9")}),
    [](const auto &info) { return std::string(info.param.name); });

// writeLines encodes UTF-8 with no BOM and ends every line, the last included, with CRLF. An empty
// list leaves an empty file.
TEST(TextFile, WritesUtf8WithCrLfAfterEveryLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_TRUE(textfile::writeLines(path, {QStringLiteral("a"), QString(), QStringLiteral("\u00E9")}));
    EXPECT_EQ(testsupport::readFile(path), QByteArray("a\r\n\r\n\xC3\xA9\r\n"));
    ASSERT_TRUE(textfile::writeLines(path, {}));
    EXPECT_EQ(testsupport::readFile(path), QByteArray());
}

TEST(TextFile, FailedWriteNamesTheFileAndLeavesTheOldOne)
{
    QTemporaryDir dir;
    // The parent folder does not exist, so the file cannot be created. The error must mention the
    // file's name.
    const QString path = dir.filePath(QStringLiteral("missing-folder/out.txt"));
    QString error;
    EXPECT_FALSE(textfile::writeLines(path, {QStringLiteral("x")}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("out.txt"))) << error.toStdString();

    // A folder where the file should be: the write fails, nothing is replaced.
    const QString folder = dir.filePath(QStringLiteral("isfolder"));
    QDir().mkpath(folder);
    // Writing onto an existing folder fails, and the folder is left in place rather than replaced.
    EXPECT_FALSE(textfile::writeLines(folder, {QStringLiteral("x")}, &error));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(TextFile, ReadErrorsNameTheFile)
{
    QTemporaryDir dir;
    auto r = textfile::readLines(dir.filePath(QStringLiteral("nope.txt")), Decoding::BomThenAnsi);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("nope.txt")));
    // Reading a folder fails with an error that mentions the word folder.
    r = textfile::readLines(dir.path(), Decoding::BomThenAnsi);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("folder")));
}
