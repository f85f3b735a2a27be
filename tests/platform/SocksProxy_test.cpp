/*
 * Checks that WhoisExchange reaches a whois server through a SOCKS 4, 4A or 5 proxy and turns each
 * kind of proxy failure into a readable error. Each test builds ProxySettings with socks and
 * withAuth, runs one exchange through the exchange helper, which blocks until finished is emitted,
 * and compares the resulting Outcome. Real daemons from SocksDaemon cover working paths and are
 * gated by SKIP_OR_ASSERT_SOCKS_DAEMON. ScriptedSocksServer is used where the exact request bytes
 * must be inspected or the proxy must misbehave. Errors are compared as whole strings, so label
 * has to reproduce the prefix the exchange writes.
 */
#include "platform/WhoisExchange.h"
#include "support/ScriptedSocksServer.h"
#include "support/ScriptedWhoisServer.h"
#include "support/SocksDaemons.h"
#include "support/TestSupport.h"

#include <QTcpServer>

using testsupport::ScriptedSocksServer;
using testsupport::ScriptedWhoisServer;
using testsupport::SocksDaemon;
using Kind = ProxySettings::Kind;

namespace {

// Holds what the finished signal delivered. reports counts every emission so a test can detect a
// second report, while answer and error keep the values of the last one.
struct Outcome {
    int reports = 0;
    QString answer;
    QString error;
};

// Runs one exchange to the end on a local WhoisExchange and returns what it reported. The lambda
// captures out by reference; this works because waitUntil runs the event loop here until the first
// report, and destroying ex on return drops the connection. If nothing arrives within 15 seconds
// the expectation fails and an Outcome with reports 0 comes back.
Outcome exchange(const QString &host, quint16 port, const ProxySettings &proxy,
                 const QString &query = QStringLiteral("example.com"), int readTimeoutMs = 5000)
{
    WhoisExchange ex;
    ex.setReadTimeout(readTimeoutMs);
    Outcome out;
    QObject::connect(&ex, &WhoisExchange::finished, [&out](const QString &a, const QString &e) {
        ++out.reports;
        out.answer = a;
        out.error = e;
    });
    ex.start(host, port, query, proxy);
    EXPECT_TRUE(testsupport::waitUntil([&] { return out.reports > 0; }, 15000)) << "no report in time";
    return out;
}

// Builds enabled proxy settings of the given kind and leaves the authentication fields as a
// default-constructed ProxySettings has them.
ProxySettings socks(Kind kind, const QString &host, quint16 port)
{
    ProxySettings p;
    p.enabled = true;
    p.kind = kind;
    p.host = host;
    p.port = port;
    return p;
}

// Takes the settings by value and returns a copy with authentication on, so one base setting can
// be reused with different credentials.
ProxySettings withAuth(ProxySettings p, const QString &user, const QString &password)
{
    p.authentication = true;
    p.username = user;
    p.password = password;
    return p;
}

// Returns a loopback port that was listening a moment ago. The server closes when s is destroyed
// on return, so connecting to the port is expected to be refused, unless another program binds it
// in between.
quint16 closedPort()
{
    QTcpServer s;
    EXPECT_TRUE(s.listen(QHostAddress::LocalHost, 0));
    return s.serverPort();
}

QString label(const char *version, quint16 port)
{
    return QStringLiteral("SOCKS %1 proxy 127.0.0.1:%2").arg(QLatin1String(version)).arg(port);
}

} // namespace

TEST(SocksProxy, ThroughDante)
{
    // The macro ends the test here when the daemon is not usable, either as a skip or as a
    // failure.
    auto dante = SocksDaemon::dante();
    SKIP_OR_ASSERT_SOCKS_DAEMON(*dante);
    ScriptedWhoisServer server;
    server.setDefault(ScriptedWhoisServer::answer("Domain Name: EXAMPLE.COM\r\n"));

    // SOCKS 5 with an address and with a name the proxy resolves; SOCKS 4 with a name we resolve.
    const struct { Kind kind; const char *host; } cases[] = {
        {Kind::Socks5, "127.0.0.1"}, {Kind::Socks5, "localhost"}, {Kind::Socks4, "localhost"}, {Kind::Socks4, "127.0.0.1"},
    };
    // All four cases reach the same scripted server, which is why exactly four queries are counted
    // after the loop.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        const Outcome o = exchange(QLatin1String(c.host), server.port(), socks(c.kind, dante->host(), dante->port()));
        EXPECT_EQ(o.error, QString());
        EXPECT_EQ(o.answer, QStringLiteral("Domain Name: EXAMPLE.COM\r\n"));
    }
    EXPECT_EQ(server.queries().size(), 4);

    // The destination refuses: the proxy's reply is reported in words.
    const quint16 closed = closedPort();
    // For SOCKS 5 the proxy's reply code becomes a phrase after a colon. SOCKS 4 only shows the
    // numeric code, here 91, in parentheses.
    const Outcome r5 = exchange(QStringLiteral("127.0.0.1"), closed, socks(Kind::Socks5, dante->host(), dante->port()));
    EXPECT_EQ(r5.error, label("5", dante->port()) + QStringLiteral(": connection refused by destination host"));
    const Outcome r4 = exchange(QStringLiteral("127.0.0.1"), closed, socks(Kind::Socks4, dante->host(), dante->port()));
    EXPECT_EQ(r4.error, label("4", dante->port()) + QStringLiteral(" refused the request (code 91)"));
    EXPECT_EQ(r4.answer, QString());
}

TEST(SocksProxy, Socks5WithPasswordThroughMicrosocks)
{
    // The daemon only accepts the user alice with the password s3cret.
    auto proxy = SocksDaemon::microsocks(QStringLiteral("alice"), QStringLiteral("s3cret"));
    SKIP_OR_ASSERT_SOCKS_DAEMON(*proxy);
    ScriptedWhoisServer server;
    server.setDefault(ScriptedWhoisServer::answer("No match\r\n"));
    const ProxySettings base = socks(Kind::Socks5, proxy->host(), proxy->port());

    const Outcome ok = exchange(server.host(), server.port(), withAuth(base, QStringLiteral("alice"), QStringLiteral("s3cret")));
    EXPECT_EQ(ok.error, QString());
    EXPECT_EQ(ok.answer, QStringLiteral("No match\r\n"));

    // A wrong password must give a fixed message. Searching the error for "guess" checks that the
    // rejected password is never echoed back.
    const Outcome wrong = exchange(server.host(), server.port(), withAuth(base, QStringLiteral("alice"), QStringLiteral("guess")));
    EXPECT_EQ(wrong.error, label("5", proxy->port()) + QStringLiteral(" refused the user name or password"));
    EXPECT_FALSE(wrong.error.contains(QStringLiteral("guess")));

    // User name and password are only sent when "Authentication" is checked.
    ProxySettings unchecked = withAuth(base, QStringLiteral("alice"), QStringLiteral("s3cret"));
    // The credentials are still filled in, but with authentication off they are not offered. This
    // daemon requires them, so it accepts none of the methods.
    unchecked.authentication = false;
    const Outcome none = exchange(server.host(), server.port(), unchecked);
    EXPECT_EQ(none.error, label("5", proxy->port()) + QStringLiteral(" accepts none of the offered authentication methods"));
    // Only the first exchange got past the proxy, so the whois server saw one query.
    EXPECT_EQ(server.queries().size(), 1);
}

TEST(SocksProxy, NoSocksOrUncheckedProxyConnectsDirectly)
{
    ScriptedWhoisServer server;
    server.setDefault(ScriptedWhoisServer::answer("direct\r\n"));
    // Both settings point at a closed port, so using either proxy would fail. The direct answer
    // shows that Kind::None and enabled = false each bypass the proxy.
    ProxySettings noSocks = socks(Kind::None, QStringLiteral("127.0.0.1"), closedPort());
    ProxySettings unchecked = socks(Kind::Socks5, QStringLiteral("127.0.0.1"), closedPort());
    unchecked.enabled = false;
    for (const ProxySettings &p : {noSocks, unchecked})
        EXPECT_EQ(exchange(server.host(), server.port(), p).answer, QStringLiteral("direct\r\n"));
}

TEST(SocksProxy, RequestsCarryWhatTheProtocolNeeds)
{
    // An empty Script makes the proxy accept every request and send its stock answer. It records
    // the bytes of each request for the checks below.
    ScriptedSocksServer proxy({});
    const QString host = QStringLiteral("whois.example.com");

    // 4A: 0.0.0.1 plus the name; the user name is the user ID, the password goes nowhere.
    const Outcome a = exchange(host, 43, withAuth(socks(Kind::Socks4A, proxy.host(), proxy.port()),
                                                  QStringLiteral("bob"), QStringLiteral("pw-4a")));
    EXPECT_EQ(a.error, QString());
    EXPECT_EQ(a.answer, QStringLiteral("scripted answer\r\n"));

    // SOCKS 5: only the method that fits, the name as ATYP 3.
    const Outcome b = exchange(host, 43, socks(Kind::Socks5, proxy.host(), proxy.port()));
    const Outcome c = exchange(host, 43, withAuth(socks(Kind::Socks5, proxy.host(), proxy.port()),
                                                  QStringLiteral("carol"), QStringLiteral("pw-5")));
    EXPECT_EQ(b.error, QString());
    EXPECT_EQ(c.error, QString());

    // Requests are listed in arrival order: r[0] is the 4A exchange, r[1] SOCKS 5 without
    // credentials and r[2] SOCKS 5 with them.
    const QList<ScriptedSocksServer::Request> r = proxy.requests();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].version, 4);
    // The address arrives as the integer 1. The raw received bytes are searched to show that the
    // 4A password never left the client.
    EXPECT_EQ(r[0].ipv4, 1u);
    EXPECT_EQ(r[0].name, QByteArray("whois.example.com"));
    EXPECT_EQ(r[0].port, 43);
    EXPECT_EQ(r[0].userId, QByteArray("bob"));
    EXPECT_FALSE(r[0].received.contains("pw-4a"));
    EXPECT_EQ(r[0].query, QByteArray("example.com"));

    // Without credentials only method 0 (no authentication) is offered. With credentials only
    // method 2 is offered, followed by the user name and password sub-negotiation.
    EXPECT_EQ(r[1].methods, QByteArray("\x00", 1));
    EXPECT_EQ(r[1].addressType, 3);
    EXPECT_EQ(r[1].name, QByteArray("whois.example.com"));
    EXPECT_EQ(r[1].query, QByteArray("example.com"));

    EXPECT_EQ(r[2].methods, QByteArray("\x02", 1));
    EXPECT_EQ(r[2].username, QByteArray("carol"));
    EXPECT_EQ(r[2].password, QByteArray("pw-5"));
}

TEST(SocksProxy, RefusalsAndBrokenProxies)
{
    // One scripted misbehaviour of the proxy, and the text expected right after the label.
    struct Case {
        const char *name;
        Kind kind;
        ScriptedSocksServer::Script script;
        QString expected;   // after "SOCKS n proxy 127.0.0.1:PORT"
    };
    // Starts from a default Script and lets the lambda change it, so each case states only what
    // differs from a proxy that accepts.
    auto script = [](auto change) {
        ScriptedSocksServer::Script s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"4 refuses 91", Kind::Socks4, script([](auto &s) { s.socks4Code = 91; }), QStringLiteral(" refused the request (code 91)")},
        {"4A refuses 93", Kind::Socks4A, script([](auto &s) { s.socks4Code = 93; }),
         QStringLiteral(" refused the request (code 93: the user ID does not match)")},
        {"5 ruleset", Kind::Socks5, script([](auto &s) { s.socks5ReplyCode = 2; }), QStringLiteral(": connection not allowed by ruleset")},
        {"5 host unreachable", Kind::Socks5, script([](auto &s) { s.socks5ReplyCode = 4; }), QStringLiteral(": host unreachable")},
        {"5 refused", Kind::Socks5, script([](auto &s) { s.socks5ReplyCode = 5; }),
         QStringLiteral(": connection refused by destination host")},
        {"5 no method", Kind::Socks5, script([](auto &s) { s.socks5Method = 0xFF; }),
         QStringLiteral(" accepts none of the offered authentication methods")},
        {"garbage", Kind::Socks5, script([](auto &s) { s.rawReply = "HTTP/1.1 400 Bad Request\r\n\r\n"; }),
         QStringLiteral(" sent a malformed reply")},
        {"short reply, then close", Kind::Socks4A, script([](auto &s) { s.rawReply = QByteArray("\x00\x5a\x00", 3); }),
         QStringLiteral(" closed the connection during the handshake")},
        {"short reply, then silence", Kind::Socks5, script([](auto &s) {
             // A single reply byte is sent and the connection stays open, so the client has to
             // give up on its read timeout rather than on a close.
             s.rawReply = QByteArray("\x05", 1);
             s.closeAfterRaw = false;
         }),
         QStringLiteral(" did not reply in time")},
        {"silence", Kind::Socks4, script([](auto &s) { s.silent = true; }), QStringLiteral(" did not reply in time")},
    };
    // A fresh scripted proxy per case keeps the scripts apart. The 300 ms read timeout keeps the
    // timeout cases short.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSocksServer proxy(c.script);
        const Outcome o = exchange(QStringLiteral("127.0.0.1"), 43, socks(c.kind, proxy.host(), proxy.port()),
                                   QStringLiteral("example.com"), 300);
        // Derives the version text used by label from the kind; every kind other than the two
        // SOCKS 4 variants here is SOCKS 5.
        const char *version = c.kind == Kind::Socks4 ? "4" : c.kind == Kind::Socks4A ? "4A" : "5";
        EXPECT_EQ(o.error, label(version, proxy.port()) + c.expected);
        EXPECT_EQ(o.answer, QString());
        // Exactly one report per exchange, so a failure must not also be reported a second time.
        EXPECT_EQ(o.reports, 1);
    }
}

TEST(SocksProxy, ProxyOrServerNotReached)
{
    const quint16 closed = closedPort();
    // Failing to connect to the proxy itself is worded apart from proxy replies. It names the
    // proxy's address and adds the socket's error text.
    EXPECT_EQ(exchange(QStringLiteral("whois.example.com"), 43, socks(Kind::Socks5, QStringLiteral("127.0.0.1"), closed)).error,
              QStringLiteral("Could not connect to SOCKS proxy 127.0.0.1:%1: Connection refused").arg(closed));

    // The .invalid top-level name is reserved and never resolves, so the proxy's own host lookup
    // fails and the error says which host it was.
    EXPECT_EQ(exchange(QStringLiteral("whois.example.com"), 43, socks(Kind::Socks5, QStringLiteral("nonexistent.invalid"), 1080)).error,
              QStringLiteral("Host not found: nonexistent.invalid (the SOCKS proxy)"));
    // A host that is only a blank counts as unset.
    EXPECT_EQ(exchange(QStringLiteral("whois.example.com"), 43, socks(Kind::Socks4A, QStringLiteral(" "), 1080)).error,
              QStringLiteral("No SOCKS proxy host is set"));

    // SOCKS 4 resolves the server's name here, before the proxy is asked.
    ScriptedSocksServer proxy({});
    // For SOCKS 4 the client resolves the server's name itself. The failure therefore names only
    // the server, and the proxy receives no request.
    EXPECT_EQ(exchange(QStringLiteral("nonexistent.invalid"), 43, socks(Kind::Socks4, proxy.host(), proxy.port())).error,
              QStringLiteral("Host not found: nonexistent.invalid"));
    EXPECT_TRUE(proxy.requests().isEmpty());
}
