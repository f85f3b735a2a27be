/*
 * Checks WhoisExchange over direct connections: how the query is encoded and the answer decoded,
 * reading until the server closes, the cap on answer size, abort and restart, deletion from inside
 * finished, and connect errors and time-outs. ScriptedWhoisServer plays the server on loopback
 * with a reply chosen per query. The exchange helper connects to finished, waits for one report
 * and then disconnects, so one WhoisExchange can be reused for several exchanges in a row.
 */
#include "platform/WhoisExchange.h"
#include "support/ScriptedWhoisServer.h"
#include "support/TestSupport.h"

#include <QTcpServer>

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

using testsupport::ScriptedWhoisServer;

namespace {

// As in the proxy tests, reports counts emissions and the strings keep the last one.
struct Outcome {
    int reports = 0;
    QString answer;
    QString error;
};

// Starts one exchange and waits (bounded) for its report.
Outcome exchange(WhoisExchange &ex, const QString &host, quint16 port, const QString &query,
                 int timeoutMs = 10000)
{
    Outcome out;
    // The connection is removed after the wait because ex outlives this call. Later exchanges on
    // the same object must not write into this out.
    const auto c = QObject::connect(&ex, &WhoisExchange::finished, [&out](const QString &a, const QString &e) {
        ++out.reports;
        out.answer = a;
        out.error = e;
    });
    // A default-constructed ProxySettings makes the exchange connect directly.
    ex.start(host, port, query, ProxySettings{});
    EXPECT_TRUE(testsupport::waitUntil([&] { return out.reports > 0; }, timeoutMs)) << "no report in time";
    QObject::disconnect(c);
    return out;
}

// Another program could bind the returned port before the test connects to it.
quint16 closedPort()
{
    QTcpServer s;
    EXPECT_TRUE(s.listen(QHostAddress::LocalHost, 0));
    return s.serverPort();   // closed again when s goes
}

} // namespace

TEST(WhoisExchange, QueryLineAndAnswerEncoding)
{
    // The query goes out as ASCII, with each character outside ASCII replaced by one ? and CRLF
    // added. A character built from two UTF-16 units, like the emoji, still gives a single ?. An
    // empty query sends only CRLF.
    const struct { QString query; QByteArray wire; } cases[] = {
        {QStringLiteral("example.com"), "example.com\r\n"},
        {QStringLiteral("b\u00FCcher.de"), "b?cher.de\r\n"},
        {QString::fromUtf8("a\xF0\x9F\x98\x80" "b.com"), "a?b.com\r\n"},   // one "?" per character
        {QString(), "\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WhoisExchange::encodeQuery(c.query), c.wire) << c.query.toStdString();

    // The answer is not decoded as UTF-8. Each byte above 7F becomes U+FFFD on its own, so 80 plus
    // the two bytes of ü give three replacement characters, while 7F passes through.
    EXPECT_EQ(WhoisExchange::decodeAnswer(QByteArray("ab\x80\xC3\xBC\x7F", 6)),
              QStringLiteral("ab\uFFFD\uFFFD\uFFFD\x7F"));
}

TEST(WhoisExchange, SendsTheLineAndReadsUntilClose)
{
    ScriptedWhoisServer server;
    server.setDefault(ScriptedWhoisServer::answer("No match for domain.\r\n"));
    server.setReply("taken.com", ScriptedWhoisServer::answer("Domain Name: TAKEN.COM\r\nExpiry Date: 2031-05-17T04:00:00Z\r\n"));
    server.setReply("b?cher.de", ScriptedWhoisServer::answer("Status: free \xC3\xBC\r\n"));

    WhoisExchange ex;
    // One object serves one exchange after the other.
    Outcome a = exchange(ex, server.host(), server.port(), QStringLiteral("taken.com"));
    EXPECT_EQ(a.error, QString());
    EXPECT_EQ(a.answer, QStringLiteral("Domain Name: TAKEN.COM\r\nExpiry Date: 2031-05-17T04:00:00Z\r\n"));
    EXPECT_FALSE(ex.isRunning());

    Outcome b = exchange(ex, server.host(), server.port(), QStringLiteral("free.com"));
    EXPECT_EQ(b.answer, QStringLiteral("No match for domain.\r\n"));

    // The server's UTF-8 ü arrives as two replacement characters, following the per-byte rule of
    // decodeAnswer.
    Outcome c = exchange(ex, server.host(), server.port(), QStringLiteral("b\u00FCcher.de"));
    EXPECT_EQ(c.answer, QStringLiteral("Status: free \uFFFD\uFFFD\r\n"));

    // The server saw each query in its encoded form, with ü already replaced.
    EXPECT_EQ(server.rawQueries(),
              (QList<QByteArray>{"taken.com\r\n", "free.com\r\n", "b?cher.de\r\n"}));
    EXPECT_EQ(a.reports + b.reports + c.reports, 3);
}

TEST(WhoisExchange, ServerBehaviours)
{
    const QByteArray text = "Domain Name: DRIP.COM\r\nRegistrar: Example\r\n";
    // Each reply shape must end in exactly one report with no error. A close with nothing sent
    // yields an empty answer rather than a failure.
    const struct { const char *name; ScriptedWhoisServer::Reply reply; QString answer; } cases[] = {
        {"silence then close", ScriptedWhoisServer::silenceThenClose(200), QString()},
        {"dripped byte by byte", ScriptedWhoisServer::drip(text, 1), QString::fromLatin1(text)},
        // The reset ends reading; what came before it is the answer and no error.
        {"reset mid-answer", ScriptedWhoisServer::resetMidAnswer("Domain Name: HALF", 150), QStringLiteral("Domain Name: HALF")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedWhoisServer server;
        server.setDefault(c.reply);
        WhoisExchange ex;
        const Outcome o = exchange(ex, server.host(), server.port(), QStringLiteral("drip.com"));
        EXPECT_EQ(o.error, QString());
        EXPECT_EQ(o.answer, c.answer);
        EXPECT_EQ(o.reports, 1);
    }
}

// The server offers 100 MB. The exchange is expected to stop at 4 MiB and close, so far less than
// the whole flood is ever sent.
TEST(WhoisExchange, AnswerIsCutAtTheCapWithoutReadingTheRest)
{
    ScriptedWhoisServer server;
    server.setDefault(ScriptedWhoisServer::flood(100LL * 1024 * 1024));
    WhoisExchange ex;
    const Outcome o = exchange(ex, server.host(), server.port(), QStringLiteral("huge.com"), 60000);
    EXPECT_EQ(o.error, QString());
    // Each flood byte becomes one character, so the character count equals the 4 MiB byte cap.
    EXPECT_EQ(o.answer.size(), 4 * 1024 * 1024);
    EXPECT_TRUE(o.answer.startsWith(QStringLiteral("flood 0123456789")));
    // The server noticed the reader left long before 100 MB.
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.openConnections() == 0; }));
    EXPECT_LT(server.floodBytesSent(), 50LL * 1024 * 1024);

    // The cap can be changed and applies to the next exchange on the same object: of 16 bytes
    // sent, 10 are kept.
    ex.setMaxAnswerBytes(10);
    server.setDefault(ScriptedWhoisServer::answer("0123456789abcdef"));
    EXPECT_EQ(exchange(ex, server.host(), server.port(), QStringLiteral("a.com")).answer, QStringLiteral("0123456789"));
}

TEST(WhoisExchange, ServerThatNeverClosesWaitsUntilAborted)
{
    ScriptedWhoisServer server;
    server.setDefault(ScriptedWhoisServer::neverClose("Domain Name: SLOW.COM\r\n"));
    WhoisExchange ex;
    ex.setReadTimeout(100);   // the read time-out is for fixed-length replies only
    int reports = 0;
    QObject::connect(&ex, &WhoisExchange::finished, [&] { ++reports; });
    ex.start(server.host(), server.port(), QStringLiteral("slow.com"), {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.queries().size() == 1; }));
    // Six times the read timeout passes with the connection open and still no report.
    QTest::qWait(600);
    EXPECT_TRUE(ex.isRunning());
    EXPECT_EQ(reports, 0);

    // abort ends the exchange synchronously and closes the connection without emitting finished.
    // The short wait after the server sees the close checks that no late report is queued.
    ex.abort();
    EXPECT_FALSE(ex.isRunning());
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.openConnections() == 0; }));
    QTest::qWait(50);
    EXPECT_EQ(reports, 0);
}

TEST(WhoisExchange, StartDropsTheRunningExchange)
{
    ScriptedWhoisServer server;
    server.setDefault(ScriptedWhoisServer::neverClose());
    server.setReply("second.com", ScriptedWhoisServer::answer("second\r\n"));
    WhoisExchange ex;
    QStringList answers;
    QObject::connect(&ex, &WhoisExchange::finished, [&](const QString &a, const QString &) { answers << a; });
    ex.start(server.host(), server.port(), QStringLiteral("first.com"), {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.queries().size() == 1; }));
    // Starting while first.com is still open drops it without a report. Only the second answer
    // appears, and the short wait makes sure no late report for the first arrives.
    ex.start(server.host(), server.port(), QStringLiteral("second.com"), {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !answers.isEmpty(); }));
    QTest::qWait(50);
    EXPECT_EQ(answers, QStringList{QStringLiteral("second\r\n")});
}

TEST(WhoisExchange, ReceiverMayDeleteTheExchangeInFinished)
{
    ScriptedWhoisServer server;
    server.setDefault(ScriptedWhoisServer::answer("x\r\n"));
    auto *ex = new WhoisExchange;
    bool deleted = false;
    // The lambda deletes the exchange inside its own signal. The wait afterwards lets any later
    // event run, so touching the object after finished returns would show up here.
    QObject::connect(ex, &WhoisExchange::finished, [&] { delete ex; deleted = true; });
    ex->start(server.host(), server.port(), QStringLiteral("a.com"), {});
    EXPECT_TRUE(testsupport::waitUntil([&] { return deleted; }));
    QTest::qWait(20);   // nothing left behind touches the deleted object
}

TEST(WhoisExchange, ConnectFailuresNameTheServer)
{
    WhoisExchange ex;
    const quint16 port = closedPort();
    Outcome refused = exchange(ex, QStringLiteral("127.0.0.1"), port, QStringLiteral("a.com"));
    EXPECT_EQ(refused.answer, QString());
    // The error names the host and port and adds the socket's error text.
    EXPECT_EQ(refused.error, QStringLiteral("Could not connect to 127.0.0.1:%1: Connection refused").arg(port));

    // A longer wait leaves room for the name lookup.
    Outcome unknown = exchange(ex, QStringLiteral("nonexistent.invalid"), 43, QStringLiteral("a.com"), 15000);
    EXPECT_EQ(unknown.answer, QString());
    EXPECT_EQ(unknown.error, QStringLiteral("Host not found: nonexistent.invalid"));
}

TEST(WhoisExchange, ConnectTimeOut)
{
    // A listening socket with a full backlog that never accepts: the next SYN goes unanswered.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 0), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    const quint16 port = ntohs(addr.sin_port);

    // Several connects fill the backlog first. They are kept alive in fillers until the end of the
    // test so the backlog stays full while the exchange connects.
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    for (int i = 0; i < 8; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    QTest::qWait(200);

    WhoisExchange ex;
    ex.setConnectTimeout(300);
    const Outcome o = exchange(ex, QStringLiteral("127.0.0.1"), port, QStringLiteral("a.com"));
    ::close(fd);
    // Some systems refuse or complete such a connect instead of leaving it unanswered. There the
    // time-out cannot be provoked, and the test is skipped.
    if (o.error.startsWith(QStringLiteral("Could not connect")) || o.error.isEmpty())
        GTEST_SKIP() << "this system answers connects to a full backlog: " << o.error.toStdString();
    // With a 300 ms connect timeout, the error names the address and port that did not answer.
    EXPECT_EQ(o.error, QStringLiteral("Connection to 127.0.0.1:%1 timed out").arg(port));
}
