/*
 * Tests small platform helpers each on its own: IniFile with case-blind section and key names and
 * a disk write on every call, the integer forms it accepts, the list separator and count
 * formatting taken from a locale, application texts, the choice of data folder, and the conversion
 * of domain names to ASCII form. File tests work in temporary folders and compare the bytes on
 * disk.
 */
#include "platform/AppIdentity.h"
#include "platform/AsciiForm.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "platform/LocaleFacts.h"
#include "support/TestSupport.h"

#include <QFile>

TEST(IniFile, NamesWithoutRegardToCaseAndEveryWriteStored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    testsupport::writeFile(path, "; note\r\n[Other]\r\nKeep=1\r\n[settings]\r\nrunCOUNT=7\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Settings"), QStringLiteral("RunCount"), 0), 7);
    // The existing section is found regardless of case, so Delay is appended to it and no second
    // section opens; rewriting RunCount keeps the key's spelling from the file.
    EXPECT_TRUE(ini.writeInteger(QStringLiteral("SETTINGS"), QStringLiteral("Delay"), 5));
    EXPECT_TRUE(ini.writeInteger(QStringLiteral("Settings"), QStringLiteral("RunCount"), 8));
    // Written at once, other sections and comments kept.
    EXPECT_EQ(testsupport::readFile(path),
              QByteArray("; note\r\n[Other]\r\nKeep=1\r\n[settings]\r\nrunCOUNT=8\r\nDelay=5\r\n"));
    IniFile again(path);
    EXPECT_EQ(again.readInteger(QStringLiteral("settings"), QStringLiteral("delay"), 0), 5);
    // Keep lives in [Other], so sections stay apart within the same file.
    EXPECT_FALSE(again.valueExists(QStringLiteral("Settings"), QStringLiteral("Keep")));
}

TEST(IniFile, IntegerForms)
{
    // Hex comes with $ or 0x in either case; empty text, trailing letters, a lone $, a minus after
    // $ and decimals are rejected.
    struct { const char *text; std::optional<qint64> value; } cases[] = {
        {"42", 42}, {"-3", -3}, {"$FF", 255}, {"0x1f", 31}, {"0X10", 16}, {"$FF000008", 0xFF000008LL},
        {"", std::nullopt}, {"12abc", std::nullopt}, {"$", std::nullopt}, {"$-1", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IniFile::parseInteger(QLatin1String(c.text)), c.value) << c.text;
}

TEST(IniFile, GarbageAndBinaryFilesReadAsDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QByteArray junk;
    // Since 7919 is odd, each run of 256 steps holds every byte value once, zeros and line breaks
    // included.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 7919) & 0xFF));
    // Then an unclosed section header, a non-integer value, a line with no name and a key with no
    // =: none of them may yield a value.
    junk += "\n[Settings\nFontsize=abc\n=novalue\n[Settings]\nDelay\n";
    testsupport::writeFile(path, junk);
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Settings"), QStringLiteral("Delay"), 9), 9);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Settings"), QStringLiteral("Fontsize"), 8), 8);
    EXPECT_TRUE(ini.writeInteger(QStringLiteral("Settings"), QStringLiteral("RunCount"), 1));
    EXPECT_EQ(IniFile(path).readInteger(QStringLiteral("Settings"), QStringLiteral("RunCount"), 0), 1);
}

TEST(LocaleFacts, ListSeparatorFollowsTheDecimalPoint)
{
    // Where the decimal mark is a comma, as in the German and Turkish locales, the list separator
    // becomes a semicolon.
    EXPECT_EQ(localefacts::listSeparator(QLocale(QLocale::English, QLocale::UnitedStates)), QChar(u','));
    EXPECT_EQ(localefacts::listSeparator(QLocale(QLocale::German, QLocale::Germany)), QChar(u';'));
    EXPECT_EQ(localefacts::listSeparator(QLocale(QLocale::Turkish, QLocale::Turkey)), QChar(u';'));
}

TEST(LocaleFacts, CountsWithGroupSeparators)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(localefacts::formatCount(1234567, en), QStringLiteral("1,234,567"));
    EXPECT_EQ(localefacts::formatCount(0, en), QStringLiteral("0"));
    EXPECT_EQ(localefacts::formatCount(-12345, en), QStringLiteral("-12,345"));
    QLocale noGroups = en;
    noGroups.setNumberOptions(QLocale::OmitGroupSeparator);
    // Grouping stays even when the locale is told to omit it.
    EXPECT_EQ(localefacts::formatCount(12345, noGroups), QStringLiteral("12,345"));
}

TEST(AppIdentity, Texts)
{
    EXPECT_EQ(appidentity::applicationCaption(), QStringLiteral("ZENDRAX - Quorvane"));
    EXPECT_TRUE(appidentity::helpUrl().endsWith(QStringLiteral("/help/quorvane/")));
    EXPECT_TRUE(appidentity::versionText().contains(u'.'));
}

TEST(DataFolder, ProgramFolderWhenWritableElsePerUser)
{
    testsupport::TempFolders t;
    // A writable program folder is used as is, with a trailing slash, and its probe file is gone
    // afterwards.
    EXPECT_EQ(datafolder::settle(t.programDir, t.appDataBase), t.programDir + u'/');
    EXPECT_FALSE(QFile::exists(t.programFile(QStringLiteral("chk.tmp"))));

    // A leftover chk.tmp makes the folder count as not writable.
    testsupport::writeFile(t.programFile(QStringLiteral("chk.tmp")), "");
    const QString expected = t.appDataBase + QStringLiteral("/ZENDRAX/Quorvane/");
    // The fallback is a per-user folder under appDataBase, created on demand, and the leftover
    // probe is left in place.
    EXPECT_EQ(datafolder::settle(t.programDir, t.appDataBase), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_TRUE(QFile::exists(t.programFile(QStringLiteral("chk.tmp"))));

    // A folder that does not exist cannot be written either.
    EXPECT_EQ(datafolder::settle(t.programDir + QStringLiteral("/gone"), t.appDataBase), expected);
}

TEST(AsciiForm, Labels)
{
    // The cases show lower-casing, sharp s as ss, a zero-width non-joiner dropped, a space kept
    // and an empty name left empty.
    struct { const char16_t *in; const char *out; } cases[] = {
        {u"example.com", "example.com"},
        {u"ExAmple.COM", "example.com"},
        {u"b\u00FCcher.de", "xn--bcher-kva.de"},
        {u"stra\u00DFe.de", "strasse.de"},
        {u"\u043F\u0440\u0438\u043C\u0435\u0440.\u0440\u0444", "xn--e1afmkfd.xn--p1ai"},
        {u"a\u200Cb.com", "ab.com"},
        {u"\u03C3\u03BF\u03C2.gr", nullptr},   // final sigma folds to sigma: same as the next
        {u"my name.com", "my name.com"},
        {u"", ""},
    };
    // The Greek case has no expected text and is skipped here; below it is compared with the same
    // word spelled with an ordinary sigma.
    for (const auto &c : cases) {
        const QString in = QString::fromUtf16(c.in);
        if (c.out) {
            EXPECT_EQ(toAsciiForm(in), QLatin1String(c.out)) << in.toStdString();
        }
    }
    EXPECT_EQ(toAsciiForm(QString::fromUtf16(u"\u03C3\u03BF\u03C2.gr")),
              toAsciiForm(QString::fromUtf16(u"\u03C3\u03BF\u03C3.gr")));
    // Right-to-left text and very long labels come back without a crash.
    EXPECT_TRUE(toAsciiForm(QString::fromUtf16(u"\u0645\u062B\u0627\u0644.com")).startsWith(QStringLiteral("xn--")));
    // Ten thousand accented letters in one label still give a non-empty result.
    EXPECT_FALSE(toAsciiForm(QString(10000, QChar(0x00E9))).isEmpty());
}
