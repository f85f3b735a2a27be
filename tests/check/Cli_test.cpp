// quorvane-cli run as a user would: the built program against a scripted WHOIS
// server on loopback and a registry folder of the test's own.
#include "check/CliCheck.h"
#include "support/ScriptedWhoisServer.h"
#include "support/SocksDaemons.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QProcess>

#include <csignal>

using testsupport::ScriptedWhoisServer;

namespace {

// Holds what one run of the program produced. exitCode stays -1 when the process did not exit
// normally.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// Each test gets a fresh scripted server, its own temporary folders and its own registry, so no
// state is carried from one test to the next.
struct CliTest : ::testing::Test {
    ScriptedWhoisServer server;
    testsupport::TempFolders tmp;
    QString registryDir;

    void SetUp() override
    {
        // The test needs the already-built program, so it stops at once with a hint when the
        // binary is absent.
        ASSERT_TRUE(QFileInfo::exists(binary())) << "build the quorvane-cli target first: " << binary().toStdString();
        registryDir = tmp.root.filePath(QStringLiteral("registry"));
        QDir().mkpath(registryDir);
        // TEST points at loopback with the not-found string "No match for", and BANG points there
        // with "!free", an exact-answer rule.
        writeRegistry({{"TEST", "127.0.0.1", "No match for"}, {"BANG", "127.0.0.1", "!free"}});
        // With this default reply, any TEST name that has no reply of its own is classed
        // AVAILABLE.
        server.setDefault(ScriptedWhoisServer::answer("No match for this name\r\n"));
    }

    // QUORVANE_BINARY_DIR is a compile-time definition, so the path is fixed when the tests are
    // built.
    static QString binary() { return QStringLiteral(QUORVANE_BINARY_DIR "/bin/quorvane-cli"); }

    // The three files are parallel lists with one CR LF line per entry in the same order, so the
    // i-th line of each file describes the same TLD.
    void writeRegistry(std::initializer_list<std::array<const char *, 3>> entries)
    {
        QByteArray t, s, n;
        for (const auto &e : entries) {
            t += QByteArray(e[0]) + "\r\n";
            s += QByteArray(e[1]) + "\r\n";
            n += QByteArray(e[2]) + "\r\n";
        }
        testsupport::writeFile(registryDir + QStringLiteral("/tlds.txt"), t);
        testsupport::writeFile(registryDir + QStringLiteral("/servers.txt"), s);
        testsupport::writeFile(registryDir + QStringLiteral("/notfound.txt"), n);
    }
    // Writes the bytes under the temporary root and returns the path of the new file.
    QString file(const QString &name, const QByteArray &bytes)
    {
        return testsupport::writeFile(tmp.root.filePath(name), bytes);
    }
    // Points a run at the test's registry folder and at the scripted server's port instead of the
    // real WHOIS port.
    QStringList local() const
    {
        return {QStringLiteral("--registry"), registryDir, QStringLiteral("--port"), QString::number(server.port())};
    }

    // Runs the program; the event loop keeps turning meanwhile so the server answers.
    Result cli(const QStringList &args, const QByteArray &stdinBytes = {},
               const std::function<void(QProcess &)> &during = {}, const QByteArray &password = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The C.UTF-8 locale and a temporary XDG_DATA_HOME make the output independent of the
        // user's locale and stored settings.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.appDataBase);
        // An inherited proxy password is removed, so only the password argument can supply one.
        env.remove(QStringLiteral("QUORVANE_PROXY_PASSWORD"));
        if (!password.isEmpty())
            env.insert(QStringLiteral("QUORVANE_PROXY_PASSWORD"), QString::fromLatin1(password));
        p.setProcessEnvironment(env);
        p.start(binary(), args);
        EXPECT_TRUE(p.waitForStarted(5000));
        // Standard input is written and then closed, so a program reading "-" sees the end of its
        // list.
        p.write(stdinBytes);
        p.closeWriteChannel();
        // The callback runs while the program is still going, which lets a test act on the running
        // process, for example by sending a signal.
        if (during)
            during(p);
        const bool ended = testsupport::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 20000);
        EXPECT_TRUE(ended) << "quorvane-cli did not end";
        if (!ended) {
            // A run that hangs past the timeout is killed, so one stuck case cannot block the rest
            // of the suite.
            p.kill();
            p.waitForFinished(2000);
        }
        Result r;
        // A crash or a kill gives -1, which no exit-code constant compared in these tests equals.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

// The CSV output always begins with this header and ends its rows with CR LF.
const char *kHeader = "DOMAIN,STATUS,LENGTH,EXPIRY\r\n";

} // namespace

// LENGTH is the length of the name without its TLD: free is 4, bad_name is 8 and nowhere is 7. The
// underscore makes bad_name.test "Not checked" and it is never sent. slow.test gets an empty
// answer and is classed "Bad Response". Since some names got no real answer, the exit code is
// kExitUnanswered.
TEST_F(CliTest, ChecksATextListAndWritesTheCsv)
{
    server.setReply("taken.test", ScriptedWhoisServer::answer("Domain: TAKEN.TEST\r\nExpiry Date: 2030-01-02T00:00:00Z\r\n"));
    server.setReply("slow.test", ScriptedWhoisServer::answer(""));
    const QString list = file(QStringLiteral("names.txt"), "free.test\r\nbad_name.test\ntaken.test\nslow.test\n  nowhere.zz  \n");
    const Result r = cli(QStringList{QStringLiteral("check"), list, QStringLiteral("--delay"), QStringLiteral("0")} + local());
    EXPECT_EQ(r.exitCode, cli::kExitUnanswered) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromLatin1(kHeader) + QStringLiteral(
        "free.test,AVAILABLE,4,\r\n"
        "bad_name.test,Not checked,8,\r\n"
        "taken.test,Not Available,5,2030-01-02\r\n"
        "slow.test,Bad Response,4,\r\n"
        "nowhere.zz,Unknown TLD,7,\r\n"));
    // Progress goes to standard error, one line per answer when it is no terminal.
    // An invalid name counts as handled but prints no line of its own.
    EXPECT_EQ(r.err, QStringLiteral("[1/5] free.test: AVAILABLE\n[3/5] taken.test: Not Available\n"
                                    "[4/5] slow.test: Bad Response\n[5/5] nowhere.zz: Unknown TLD\n"));
    // Only names that are valid and have a TLD with a server reach the server, and they arrive in
    // list order.
    EXPECT_EQ(server.queries(), (QList<QByteArray>{"free.test", "taken.test", "slow.test"}));
}

// The ESC and BEL bytes in the name appear as "?" in the error text.
TEST_F(CliTest, NoControlCharacterOfANameReachesStandardError)
{
    // A list line with an escape sequence inside: the progress line shows it defused.
    const QString list = file(QStringLiteral("names.txt"), "evil\x1b]0;owned\x07.test\n");
    const Result r = cli(QStringList{QStringLiteral("check"), list, QStringLiteral("--delay"), QStringLiteral("0"),
                                     QStringLiteral("--display-errors")} + local());
    EXPECT_FALSE(r.err.contains(QChar(0x1b))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QChar(0x07)));
    EXPECT_TRUE(r.err.contains(QStringLiteral("'evil?]0;owned?.test' is an invalid domain name."))) << r.err.toStdString();
}

// Rows whose status is not "Not checked" are copied unchanged and not queried, which is why
// old.test keeps its row. exact.bang uses the "!free" rule, and its answer "free\n" trims to
// exactly "free".
TEST_F(CliTest, CsvInputSkipsAnsweredEntriesAndWritesToAFile)
{
    const QString list = file(QStringLiteral("names.csv"),
                              "DOMAIN,STATUS,LENGTH,EXPIRY\r\nold.test,AVAILABLE,3,\r\nnew.test,Not checked,3,\r\n"
                              "exact.bang,Not checked,5,\r\n");
    server.setReply("exact.bang", ScriptedWhoisServer::answer("free\n"));
    const QString out = tmp.root.filePath(QStringLiteral("out.csv"));
    // The "-o" option sends the CSV to the file, "-q" silences progress, and "--delay=0" shows
    // that the option accepts the joined form.
    const Result r = cli(QStringList{QStringLiteral("check"), list, QStringLiteral("-o"), out, QStringLiteral("-q"),
                                     QStringLiteral("--delay=0")} + local());
    EXPECT_EQ(r.exitCode, cli::kExitOk) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(testsupport::readFile(out), QByteArray(kHeader) + "old.test,AVAILABLE,3,\r\nnew.test,AVAILABLE,3,\r\n"
                                                               "exact.bang,AVAILABLE,5,\r\n");
    EXPECT_EQ(server.queries(), (QList<QByteArray>{"new.test", "exact.bang"}));
}

// "-" reads the list from standard input. The UTF-8 name is sent in its xn-- form, while the CSV
// keeps the Unicode spelling, and its length of 6 counts the characters of "Bücher".
TEST_F(CliTest, ReadsStandardInput)
{
    const Result r = cli(QStringList{QStringLiteral("check"), QStringLiteral("-"), QStringLiteral("-q"),
                                     QStringLiteral("--delay"), QStringLiteral("0")} + local(),
                         "one.test\nB\xC3\xBC" "cher.test\n");
    EXPECT_EQ(r.exitCode, cli::kExitOk) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromLatin1(kHeader) + QStringLiteral("one.test,AVAILABLE,3,\r\nB\u00FCcher.test,AVAILABLE,6,\r\n"));
    EXPECT_EQ(server.queries(), (QList<QByteArray>{"one.test", "xn--bcher-kva.test"}));
}

TEST_F(CliTest, UsageAndFileErrorsExitWithTwo)
{
    const QString list = file(QStringLiteral("names.txt"), "a.test\n");
    // Each case must exit with kExitUsage, name the problem on standard error and print nothing to
    // standard output. The "--password" case shows that a password is refused on the command line,
    // and the message points to the environment variable instead.
    const struct { QStringList args; const char *says; } cases[] = {
        {{}, "No command given."},
        {{QStringLiteral("check")}, "check needs one list file"},
        {{QStringLiteral("check"), tmp.root.filePath(QStringLiteral("missing.txt"))}, "missing.txt"},
        {{QStringLiteral("check"), list, QStringLiteral("--delay"), QStringLiteral("soon")}, "The delay must be"},
        {{QStringLiteral("check"), list, QStringLiteral("--socks5"), QStringLiteral("proxy")}, "HOST:PORT"},
        {{QStringLiteral("check"), list, QStringLiteral("--password"), QStringLiteral("x")}, "QUORVANE_PROXY_PASSWORD"},
        {{QStringLiteral("check"), list, QStringLiteral("--registry"), tmp.root.filePath(QStringLiteral("nope"))},
         "does not exist"},
        {{QStringLiteral("frobnicate")}, "Unknown command frobnicate."},
        {{QStringLiteral("check"), list, QStringLiteral("-o"), tmp.root.filePath(QStringLiteral("no/such/out.csv"))},
         "does not exist"},
        {{QStringLiteral("check"), list, QStringLiteral("--bogus")}, "Unknown option --bogus."},
    };
    for (const auto &c : cases) {
        const Result r = cli(c.args);
        EXPECT_EQ(r.exitCode, cli::kExitUsage) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // "--help" is not an error: it exits with 0 and prints the usage text to standard output.
    const Result help = cli({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage:")));
    // No usage or file error sends a single query.
    EXPECT_TRUE(server.queries().isEmpty());
}

TEST_F(CliTest, ErrorTextsOnlyWithDisplayErrors)
{
    // Listening on port 0 reserves a free port, and closing it straight away leaves a port where
    // connections are refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString deadPort = QString::number(closed.serverPort());
    closed.close();
    const QString list = file(QStringLiteral("names.txt"), "gone.test\nbad_name.test\n");
    const QStringList args{QStringLiteral("check"), list, QStringLiteral("-q"), QStringLiteral("--delay"),
                           QStringLiteral("0"), QStringLiteral("--registry"), registryDir, QStringLiteral("--port"), deadPort};

    const Result quiet = cli(args);
    EXPECT_EQ(quiet.exitCode, cli::kExitUnanswered);
    EXPECT_TRUE(quiet.err.isEmpty()) << quiet.err.toStdString();
    // Without "--display-errors" the failed connection and the invalid name leave standard error
    // empty, yet still count as unanswered.
    EXPECT_EQ(quiet.out, QString::fromLatin1(kHeader) + QStringLiteral("gone.test,Bad Response,4,\r\nbad_name.test,Not checked,8,\r\n"));

    const Result loud = cli(args + QStringList{QStringLiteral("--display-errors")});
    EXPECT_EQ(loud.exitCode, cli::kExitUnanswered);
    EXPECT_TRUE(loud.err.contains(QStringLiteral("ERROR: Domain Name: gone.test\nServer: 127.0.0.1\n\n"))) << loud.err.toStdString();
    EXPECT_TRUE(loud.err.contains(QStringLiteral("'bad_name.test' is an invalid domain name.\n\nDomain name includes invalid ansicharacter '_'")))
        << loud.err.toStdString();
    // Showing the error texts changes only standard error, never the CSV.
    EXPECT_EQ(loud.out, quiet.out);
}

TEST_F(CliTest, CtrlCStopsAfterTheEntryInProgressAndStillWritesTheResults)
{
    // The first answer drips in slowly, so the interrupt lands while it is being read.
    server.setReply("first.test", ScriptedWhoisServer::drip("No match for first.test\r\n", 20));
    const QString list = file(QStringLiteral("names.txt"), "first.test\nsecond.test\nthird.test\n");
    // The callback waits until the first query has arrived and then sends SIGINT, so the signal
    // lands during that entry.
    const Result r = cli(QStringList{QStringLiteral("check"), list, QStringLiteral("--delay"), QStringLiteral("0")} + local(),
                         {}, [&](QProcess &p) {
                             ASSERT_TRUE(testsupport::waitUntil([&] { return server.queries().size() == 1; }));
                             ::kill(static_cast<pid_t>(p.processId()), SIGINT);
                         });
    EXPECT_EQ(r.exitCode, cli::kExitUnanswered) << r.err.toStdString();
    // The entry in progress is still finished and classed, while the later entries stay "Not
    // checked". The CSV is written all the same.
    EXPECT_EQ(r.out, QString::fromLatin1(kHeader) + QStringLiteral(
        "first.test,AVAILABLE,5,\r\nsecond.test,Not checked,6,\r\nthird.test,Not checked,5,\r\n"));
    EXPECT_EQ(server.queries().size(), 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Stopping after the entry in progress"))) << r.err.toStdString();
}

TEST_F(CliTest, WhoisShowsTheRawAnswerFromTheLastMatchingServer)
{
    // The check takes the first match (an entry without a server: "Unknown TLD"),
    // whois the last one.
    writeRegistry({{"TEST", "", "No match for"}, {"CO.TEST", "127.0.0.1", "No match for"}});
    server.setReply("name.co.test", ScriptedWhoisServer::answer("Domain Name: NAME.CO.TEST\r\nStatus: active\r\n"));
    // The mixed-case name is sent in lower case, and the answer is printed byte for byte, CR LF
    // included.
    const Result w = cli(QStringList{QStringLiteral("whois"), QStringLiteral("Name.CO.test")} + local());
    EXPECT_EQ(w.exitCode, 0) << w.err.toStdString();
    EXPECT_EQ(w.out, QStringLiteral("Domain Name: NAME.CO.TEST\r\nStatus: active\r\n"));

    const QString list = file(QStringLiteral("names.txt"), "name.co.test\n");
    const Result c = cli(QStringList{QStringLiteral("check"), list, QStringLiteral("-q"), QStringLiteral("--delay"),
                                     QStringLiteral("0")} + local());
    EXPECT_EQ(c.out, QString::fromLatin1(kHeader) + QStringLiteral("name.co.test,Unknown TLD,4,\r\n"));

    // --server asks that host whatever the registry says; no server at all is an error.
    const Result s = cli({QStringLiteral("whois"), QStringLiteral("name.co.test"), QStringLiteral("--server"),
                          QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(server.port())});
    EXPECT_EQ(s.out, w.out);
    // x.zz has no registry entry and no "--server", so whois ends with kExitUnanswered.
    const Result none = cli(QStringList{QStringLiteral("whois"), QStringLiteral("x.zz")} + local());
    EXPECT_EQ(none.exitCode, cli::kExitUnanswered);
    EXPECT_TRUE(none.err.contains(QStringLiteral("No WHOIS server is known for x.zz."))) << none.err.toStdString();
}

TEST_F(CliTest, QueriesThroughARealSocksProxy)
{
    auto dante = testsupport::SocksDaemon::dante();
    // The macro either skips the test or fails it when the proxy daemon cannot be started.
    SKIP_OR_ASSERT_SOCKS_DAEMON(*dante);
    const QString list = file(QStringLiteral("names.txt"), "via.test\n");
    const QString at = dante->host() + u':' + QString::number(dante->port());
    // Each SOCKS version makes one full run through the proxy, which is why the server counts two
    // queries.
    for (const char *kind : {"--socks4", "--socks5"}) {
        const Result r = cli(QStringList{QStringLiteral("check"), list, QStringLiteral("-q"), QStringLiteral("--delay"),
                                         QStringLiteral("0"), QString::fromLatin1(kind), at} + local());
        EXPECT_EQ(r.exitCode, 0) << kind << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromLatin1(kHeader) + QStringLiteral("via.test,AVAILABLE,3,\r\n")) << kind;
    }
    EXPECT_EQ(server.queries().size(), 2);
}

TEST_F(CliTest, ProxyPasswordComesFromTheEnvironment)
{
    auto proxy = testsupport::SocksDaemon::microsocks(QStringLiteral("alice"), QStringLiteral("s3cret"));
    SKIP_OR_ASSERT_SOCKS_DAEMON(*proxy);
    const QString list = file(QStringLiteral("names.txt"), "auth.test\n");
    const QStringList args = QStringList{QStringLiteral("check"), list, QStringLiteral("-q"), QStringLiteral("--delay"),
                                         QStringLiteral("0"), QStringLiteral("--display-errors"), QStringLiteral("--socks5"),
                                         proxy->host() + u':' + QString::number(proxy->port()), QStringLiteral("--user"),
                                         QStringLiteral("alice")} + local();
    // The fourth argument reaches the program only through QUORVANE_PROXY_PASSWORD.
    const Result good = cli(args, {}, {}, "s3cret");
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_EQ(good.out, QString::fromLatin1(kHeader) + QStringLiteral("auth.test,AVAILABLE,4,\r\n"));

    // With a wrong password the proxy refuses the connection, so the name gets "Bad Response" and
    // only the good run reached the server.
    const Result bad = cli(args, {}, {}, "wrong");
    EXPECT_EQ(bad.exitCode, cli::kExitUnanswered);
    EXPECT_EQ(bad.out, QString::fromLatin1(kHeader) + QStringLiteral("auth.test,Bad Response,4,\r\n"));
    EXPECT_TRUE(bad.err.contains(QStringLiteral("ERROR: Domain Name: auth.test"))) << bad.err.toStdString();
    EXPECT_FALSE(bad.err.contains(QStringLiteral("wrong")));   // the password is never shown
    EXPECT_EQ(server.queries().size(), 1);
}

TEST(CliArguments, ProxyAndPassword)
{
    // The second argument plays the part of the environment password. The brackets around the IPv6
    // host are removed, and 1080 becomes the port.
    const auto r = cli::parseArguments({QStringLiteral("check"), QStringLiteral("-"), QStringLiteral("--socks4a"),
                                        QStringLiteral("[::1]:1080"), QStringLiteral("--user"), QStringLiteral("me")},
                                       QStringLiteral("secret"));
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_TRUE(r.options.proxy.enabled);
    EXPECT_EQ(r.options.proxy.kind, ProxySettings::Kind::Socks4A);
    EXPECT_EQ(r.options.proxy.host, QStringLiteral("::1"));
    EXPECT_EQ(r.options.proxy.port, 1080);
    EXPECT_TRUE(r.options.proxy.authentication);
    EXPECT_EQ(r.options.proxy.username, QStringLiteral("me"));
    EXPECT_EQ(r.options.proxy.password, QStringLiteral("secret"));
    EXPECT_EQ(r.options.delay, -1);   // the settings file decides

    // Without --user the password from the environment is not used.
    const auto plain = cli::parseArguments({QStringLiteral("check"), QStringLiteral("-"), QStringLiteral("--socks5"),
                                            QStringLiteral("127.0.0.1:9050")}, QStringLiteral("secret"));
    EXPECT_FALSE(plain.options.proxy.authentication);
    EXPECT_TRUE(plain.options.proxy.password.isEmpty());
    // "--user" without any proxy option is rejected with an error.
    EXPECT_FALSE(cli::parseArguments({QStringLiteral("check"), QStringLiteral("-"), QStringLiteral("--user"),
                                      QStringLiteral("me")}, {}).error.isEmpty());
}
