// The shipped registry against the recorded WHOIS answers, and the measuring code
// itself on a small fixture.
#include "check/RegistryAccuracy.h"
#include "platform/TextFile.h"
#include "servers/ServerRegistry.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using accuracy::Report;

// Tracing the six answers against the registry below: free.txt holds the EX text regardless of
// case and is right, the registered answer lacks it and is right, ex_bad.ex and co-free.txt are
// misses, gone.txt falls to the entry with no server, and none.txt finds no entry. So five answers
// count as port 43, two right, with misses in index order.
TEST(RegistryAccuracyMeasure, CountsRightAndMissesOnAFixture)
{
    testsupport::TempFolders tf;
    const QDir dir(tf.programDir);
    // The answer files live under a subfolder, reached through the path column of the index.
    QDir().mkpath(dir.filePath(QStringLiteral("a")));
    testsupport::writeFile(dir.filePath(QStringLiteral("index.tsv")),
                           "set\thost_hint\ttld\tfile\texpected\texpires_on\tpath\n"
                           "s\t?\tex\tfree.txt\tavailable\t\ta/free.txt\n"
                           "s\t?\tex\tgoogle.ex.txt\tregistered\t\ta/google.ex.txt\n"
                           "s\t?\tex\tex_bad.ex\tregistered\t\ta/ex_bad.ex\n"
                           "s\t?\tco.ex\tfree.txt\tavailable\t\ta/co-free.txt\n"
                           "s\t?\tgone\tfree.txt\tavailable\t\ta/gone.txt\n"
                           "s\t?\tnone\tfree.txt\tavailable\t\ta/none.txt\n");
    testsupport::writeFile(dir.filePath(QStringLiteral("a/free.txt")), "NO MATCH for \"free.ex\"\r\n");
    testsupport::writeFile(dir.filePath(QStringLiteral("a/google.ex.txt")), "Domain Name: GOOGLE.EX\r\n");
    // A generic text inside a registered answer: a false "AVAILABLE".
    testsupport::writeFile(dir.filePath(QStringLiteral("a/ex_bad.ex")), "Registrar: no match for you\r\n");
    // The first match wins: CO.EX stands before EX and has its own text.
    testsupport::writeFile(dir.filePath(QStringLiteral("a/co-free.txt")), "Free\xe4\r\n");
    testsupport::writeFile(dir.filePath(QStringLiteral("a/gone.txt")), "no match\r\n");
    testsupport::writeFile(dir.filePath(QStringLiteral("a/none.txt")), "no match\r\n");

    ServerRegistry reg;
    reg.setEntries({{QStringLiteral("CO.EX"), QStringLiteral("whois.co.ex"), QStringLiteral("!free")},
                    {QStringLiteral("EX"), QStringLiteral("whois.ex"), QStringLiteral("No match for")},
                    {QStringLiteral("GONE"), QString(), QString()}});
    const Report rep = accuracy::measure(reg, tf.programDir);
    ASSERT_TRUE(rep.error.isEmpty()) << rep.error.toStdString();
    EXPECT_EQ(rep.port43.total, 5);
    EXPECT_EQ(rep.port43.right, 2);
    EXPECT_EQ(rep.withoutServer.total, 1);
    ASSERT_EQ(rep.port43.misses.size(), 3u);
    EXPECT_EQ(rep.port43.misses[0].answer.path, QStringLiteral("a/ex_bad.ex"));
    EXPECT_EQ(rep.port43.misses[0].answer.name, QStringLiteral("bad.ex"));
    EXPECT_EQ(rep.port43.misses[0].got, Status::Available);
    EXPECT_EQ(rep.port43.misses[0].server, QStringLiteral("whois.ex"));
    // The byte 0xE4 arrives as U+FFFD, so "!free" no longer equals the whole answer.
    EXPECT_EQ(rep.port43.misses[1].answer.path, QStringLiteral("a/co-free.txt"));
    EXPECT_EQ(rep.port43.misses[1].got, Status::NotAvailable);
    EXPECT_EQ(rep.port43.misses[1].server, QStringLiteral("whois.co.ex"));
    // No entry at all: counted with the port-43 answers, as a miss.
    EXPECT_EQ(rep.port43.misses[2].got, Status::UnknownTLD);
    // With no matching entry the miss carries no suffix.
    EXPECT_TRUE(rep.port43.misses[2].tld.isEmpty());
}

// Without index.tsv in the folder the measure reports an error and counts nothing.
TEST(RegistryAccuracyMeasure, MissingIndexIsAnError)
{
    testsupport::TempFolders tf;
    ServerRegistry reg;
    const Report rep = accuracy::measure(reg, tf.programDir);
    EXPECT_FALSE(rep.error.isEmpty());
    EXPECT_EQ(rep.port43.total, 0);
}

class ShippedRegistry : public ::testing::Test {
protected:
    // Both registry folders point at the shipped data; the recorded answers live outside the
    // source tree, so their absence skips every test here instead of failing it.
    void SetUp() override
    {
        answers = testsupport::whoisAnswersDir();
        if (answers.isEmpty())
            GTEST_SKIP() << "The recorded WHOIS answers (../shared/data/whois-answers) are not here.";
        const QString dataDir = QStringLiteral(QUORVANE_SOURCE_DIR "/data");
        registry.setFolders(dataDir, dataDir);
        // load returns an error text, empty on success.
        ASSERT_TRUE(registry.load().isEmpty());
    }
    QString answers;
    ServerRegistry registry;
};

TEST_F(ShippedRegistry, ClassifiesAtLeast97PercentOfThePort43AnswersRight)
{
    const Report rep = accuracy::measure(registry, answers);
    ASSERT_TRUE(rep.error.isEmpty()) << rep.error.toStdString();
    ASSERT_GT(rep.port43.total, 0);
    std::string misses;
    for (const auto &m : rep.port43.misses)
        misses += m.answer.path.toStdString() + " -> " + statusText(m.got).toStdString() + " (" +
                  m.server.toStdString() + ")\n";
    // The percentage goes into the recorded test properties, so it is reported even when the check
    // passes.
    RecordProperty("port43_percent", QString::number(rep.port43.percent(), 'f', 2).toStdString());
    // The bound is compared in integers: 970 right of 1000 gives 97000 against 97000 and passes,
    // 969 gives 96900 and fails.
    EXPECT_GE(rep.port43.right * 100, rep.port43.total * 97)
        << rep.port43.right << " of " << rep.port43.total << " right; misses:\n" << misses;
}

TEST_F(ShippedRegistry, NoRegisteredNameComesOutAvailable)
{
    // A false "AVAILABLE" sends the user after a name that is taken: the worst miss.
    const Report rep = accuracy::measure(registry, answers);
    // Every miss must be on an answer expected available, so a registered answer may not be
    // misclassified in any way.
    for (const auto &m : rep.port43.misses)
        EXPECT_TRUE(m.answer.available) << m.answer.path.toStdString() << " (" << m.server.toStdString() << ")";
}

TEST_F(ShippedRegistry, EveryRegistryWithAPort43ServerKeepsIt)
{
    // The port-43 share may not grow by dropping servers: every suffix that the facts
    // give a port-43 service for has an entry with a server.
    const QString facts = QStringLiteral(QUORVANE_SOURCE_DIR "/../shared/data/registry-facts.tsv");
    if (!QFile::exists(facts))
        GTEST_SKIP() << "The registry facts are not here.";
    // The first line is a header, skipped by starting at 1; column 0 holds the suffix in lower
    // case, and none or web-only in column 5 marks a suffix left out.
    const auto r = textfile::readLines(facts, textfile::Decoding::Utf8ThenBomThenAnsi);
    ASSERT_TRUE(r.ok);
    int checked = 0;
    for (qsizetype i = 1; i < r.lines.size(); ++i) {
        const QStringList f = r.lines[i].split(u'\t');
        if (f.size() < 6 || f[5] == QLatin1String("none") || f[5] == QLatin1String("web-only"))
            continue;
        // Probing with a name under the suffix finds the entry a real query would use; comparing
        // its suffix rules out a shorter parent suffix catching the name.
        const qsizetype at = registry.firstMatch(QStringLiteral("probe.") + f[0]);
        ASSERT_GE(at, 0) << f[0].toStdString();
        EXPECT_EQ(registry.at(at).tld.toLower(), f[0]);
        EXPECT_FALSE(registry.at(at).server.isEmpty()) << f[0].toStdString();
        ++checked;
    }
    // More than 1000 checked rows guard against a facts file whose rows are all skipped, which
    // would pass with nothing tested.
    EXPECT_GT(checked, 1000);
}

} // namespace
