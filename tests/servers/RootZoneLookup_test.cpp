/*
 * Checks the rootzone helpers and the RootZoneLookup object that fetches a per-TLD web page and
 * extracts its whois server. Address building, charset decoding, marker parsing and outcome
 * judging are pure functions tested directly. The network tests use the Fetch fixture, which
 * points the lookup at a LocalHttpServer, starts one lookup, and waits, with a time bound, for the
 * finished signal to store its result. Pages vary in status, charset, silence and size.
 */
#include "servers/RootZoneLookup.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QTcpServer>
#include <optional>

namespace {

TEST(RootZone, PageAddressKeepsTheTldInOneSegment)
{
    const QString base = rootzone::defaultBaseAddress();
    // The TLD is lowercased and becomes "<tld>.html" under the base folder, so "CO.UK" gives
    // co.uk.html.
    EXPECT_EQ(rootzone::pageUrl(base, QStringLiteral("COM")).toString(),
              QStringLiteral("https://www.iana.org/domains/root/db/com.html"));
    EXPECT_EQ(rootzone::pageUrl(base, QStringLiteral("CO.UK")).toString(),
              QStringLiteral("https://www.iana.org/domains/root/db/co.uk.html"));
    // Whatever the field holds, the page stays under the same folder on the same host.
    const QUrl hostile = rootzone::pageUrl(base, QStringLiteral("../../X?Y=1#Z@EVIL.EXAMPLE/"));
    EXPECT_EQ(hostile.host(), QStringLiteral("www.iana.org"));
    EXPECT_TRUE(hostile.path().startsWith(QStringLiteral("/domains/root/db/")));
    // Four slashes in the encoded path means the whole TLD text, including its '/', '?' and '#',
    // stayed percent-encoded inside one segment after /domains/root/db/.
    EXPECT_EQ(hostile.path(QUrl::FullyEncoded).count(u'/'), 4);
    EXPECT_FALSE(hostile.hasQuery());
    EXPECT_FALSE(hostile.hasFragment());
}

TEST(RootZone, BodyIsDecodedByItsDeclaredCharset)
{
    const QByteArray latin1 = "caf\xE9";
    const struct {
        const char *contentType;
        QByteArray body;
        QString text;
    } cases[] = {
        {"text/html; charset=UTF-8", "caf\xC3\xA9", QStringLiteral("café")},
        {"text/html", "caf\xC3\xA9", QStringLiteral("café")},
        {"", "caf\xC3\xA9", QStringLiteral("café")},
        {"text/html; charset=ISO-8859-1", latin1, QStringLiteral("café")},
        {"text/html;charset=\"iso-8859-1\"", latin1, QStringLiteral("café")},
        {"text/html; charset=windows-1252", "\x80 caf\xE9", QStringLiteral("€ café")},
        {"text/html; charset=no-such-charset", "caf\xC3\xA9", QStringLiteral("café")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rootzone::decodeBody(c.body, c.contentType), c.text) << c.contentType;
}

TEST(RootZone, MarkerRule)
{
    const struct {
        const char *name;
        const char *page;
        const char *server;
    } cases[] = {
        {"plain", "<p>\n<b>WHOIS Server:</b> whois.verisign-grs.com\n</p>", "whois.verisign-grs.com"},
        {"capitals_lowered", "<b>WHOIS Server:</b> WHOIS.NIC.UK  \r\n", "whois.nic.uk"},
        {"short_value_passed_over", "<b>WHOIS Server:</b> abc\n<b>WHOIS Server:</b>\twhois.two\t\n", "whois.two"},
        {"first_long_value_wins", "<b>WHOIS Server:</b> whois.one\n<b>WHOIS Server:</b> whois.two\n", "whois.one"},
        {"text_before_marker", "Details <b>WHOIS Server:</b> whois.x.y", "whois.x.y"},
        {"no_marker", "<html><body>Unknown TLD</body></html>", ""},
        {"empty_value", "<b>WHOIS Server:</b>\n", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rootzone::findServer(QString::fromUtf8(c.page)), QString::fromUtf8(c.server)) << c.name;
}

TEST(RootZone, Outcomes)
{
    // judge(found, current): an empty result means Failed, a different server means Updated, and
    // the same server means AlreadyUpToDate.
    EXPECT_EQ(rootzone::judge({}, QStringLiteral("whois.a")), rootzone::Outcome::Failed);
    EXPECT_EQ(rootzone::judge(QStringLiteral("whois.b"), QStringLiteral("whois.a")), rootzone::Outcome::Updated);
    EXPECT_EQ(rootzone::judge(QStringLiteral("whois.a"), QStringLiteral("whois.a")), rootzone::Outcome::AlreadyUpToDate);
    EXPECT_EQ(rootzone::outcomeText(rootzone::Outcome::Failed), QStringLiteral("Failed!"));
    EXPECT_EQ(rootzone::outcomeText(rootzone::Outcome::Updated), QStringLiteral("Updated!"));
    EXPECT_EQ(rootzone::outcomeText(rootzone::Outcome::AlreadyUpToDate), QStringLiteral("Already up to date!"));
}

// One request against the local server, waited for with a bound.
struct Fetch {
    LocalHttpServer server;
    RootZoneLookup lookup;
    // This stays empty until finished arrives. run() resets it first, so the result of an earlier
    // lookup is never taken for the current one.
    std::optional<bool> ok;
    QString found, error;

    Fetch()
    {
        // With the base pointing at the local server, a lookup of "COM" requests
        // /domains/root/db/com.html there.
        lookup.setBaseAddress(server.url(QStringLiteral("/domains/root/db/")));
        // The slot copies all three signal arguments into the fixture. The lambda captures this,
        // and lookup is a member, so the connection ends with the Fetch that owns it.
        QObject::connect(&lookup, &RootZoneLookup::finished, [this](bool k, const QString &s, const QString &e) {
            ok = k;
            found = s;
            error = e;
        });
    }
    void page(const char *tld, LocalHttpServer::Page p)
    {
        server.setPage(QStringLiteral("/domains/root/db/%1.html").arg(QLatin1String(tld)), p);
    }
    // Returns false either when start() refuses or when no finished signal arrives within
    // timeoutMs.
    bool run(const QString &tld, int timeoutMs = 10000)
    {
        ok.reset();
        if (!lookup.start(tld))
            return false;
        return testsupport::waitUntil([this] { return ok.has_value(); }, timeoutMs);
    }
};

LocalHttpServer::Page html(const QByteArray &body, int status = 200, const QByteArray &type = "text/html; charset=UTF-8")
{
    LocalHttpServer::Page p;
    p.status = status;
    p.body = body;
    p.contentType = type;
    return p;
}

TEST(RootZoneLookupNet, PagesOfTheLocalServer)
{
    Fetch f;
    ASSERT_TRUE(f.server.isListening());
    // These pages exercise four cases: an upper-case server that must be lowercased, a value too
    // short to accept, a status 500 page that is still parsed, and a Latin-1 body whose é must
    // decode by its header.
    f.page("com", html("<html>\n<b>WHOIS Server:</b> WHOIS.VERISIGN-GRS.COM\n</html>\n"));
    f.page("xx", html("<html>\n<b>WHOIS Server:</b> ab\n<p>no more</p>\n"));
    f.page("err", html("<b>WHOIS Server:</b> whois.from-error-page\n", 500));
    f.page("fr", html("<i>caf\xE9</i>\n<b>WHOIS Server:</b> whois.caf\xE9.example\n", 200, "text/html; charset=ISO-8859-1"));

    const struct {
        const char *tld;
        const char *server;
    } cases[] = {{"COM", "whois.verisign-grs.com"}, {"XX", ""}, {"ERR", "whois.from-error-page"},
                 {"FR", "whois.café.example"}, {"NOPAGE", ""}};
    for (const auto &c : cases) {
        ASSERT_TRUE(f.run(QLatin1String(c.tld))) << c.tld;
        EXPECT_TRUE(*f.ok) << c.tld << ": " << f.error.toStdString();
        EXPECT_EQ(f.found, QString::fromUtf8(c.server)) << c.tld;
    }
    // Five lookups give exactly five requests, and the first path shows "COM" lowercased.
    EXPECT_EQ(f.server.requests().size(), 5);
    EXPECT_EQ(f.server.requests().first(), QStringLiteral("/domains/root/db/com.html"));
}

// A silent page never answers. With a 300 ms limit, the lookup must fail with "did not answer",
// refuse a second start while running, and send only one request.
TEST(RootZoneLookupNet, SilentServerTimesOutAndASecondStartIsRefused)
{
    Fetch f;
    LocalHttpServer::Page silent;
    silent.silent = true;
    f.page("slow", silent);
    f.lookup.setTimeoutMs(300);
    ASSERT_TRUE(f.lookup.start(QStringLiteral("SLOW")));
    EXPECT_TRUE(f.lookup.isRunning());
    EXPECT_FALSE(f.lookup.start(QStringLiteral("SLOW")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.ok.has_value(); }, 10000));
    EXPECT_FALSE(*f.ok);
    EXPECT_TRUE(f.error.contains(QStringLiteral("did not answer"))) << f.error.toStdString();
    EXPECT_FALSE(f.lookup.isRunning());
    EXPECT_EQ(f.server.requests().size(), 1);
}

TEST(RootZoneLookupNet, RefusedConnectionIsAnError)
{
    quint16 port = 0;
    {
        // Listening on port 0 obtains a free local port. The probe closes at the end of this
        // block, so the later connection to that port is expected to be refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    Fetch f;
    f.lookup.setBaseAddress(QStringLiteral("http://127.0.0.1:%1/db/").arg(port));
    ASSERT_TRUE(f.run(QStringLiteral("COM")));
    EXPECT_FALSE(*f.ok);
    EXPECT_FALSE(f.error.isEmpty());
}

TEST(RootZoneLookupNet, HugePageIsReadOnlyUpToTheCap)
{
    Fetch f;
    QByteArray body = "<b>WHOIS Server:</b> whois.big.example\n";
    // 50 MiB of filler follows the marker line. With a 1 MiB cap the lookup still succeeds from
    // the first part read, which already holds the marker.
    body += QByteArray(50 * 1024 * 1024, 'x');
    f.page("big", html(body));
    f.lookup.setMaxBytes(1024 * 1024);
    ASSERT_TRUE(f.run(QStringLiteral("BIG"), 30000));
    EXPECT_TRUE(*f.ok);
    EXPECT_EQ(f.found, QStringLiteral("whois.big.example"));
}

} // namespace
