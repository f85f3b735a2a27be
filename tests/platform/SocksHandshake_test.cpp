/*
 * Plays the proxy side of SocksHandshake without any socket: each case builds a Target, compares
 * the bytes start() returns, feeds proxy replies to receive() and compares what it returns for
 * sending, then checks the final state, error text and leftover bytes. Running every case whole
 * and byte by byte requires the handshake to buffer a partial reply and send the same bytes either
 * way. SOCKS 5 reply codes are checked for their wording separately.
 */
#include "platform/SocksHandshake.h"
#include "support/TestSupport.h"

#include <vector>

using V = SocksHandshake::Version;
using S = SocksHandshake::State;

namespace {

// Builds bytes from ints so that zeros and values above 127 need no escapes; char(v) keeps the low
// eight bits.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

SocksHandshake::Target target(V version, const QString &host = QStringLiteral("whois.example.com"))
{
    SocksHandshake::Target t;
    t.version = version;
    // This is the name the expected error texts use for the proxy.
    t.proxyName = QStringLiteral("127.0.0.1:1080");
    t.host = host;
    t.ipv4 = 0xC0000201;   // 192.0.2.1, as if resolved by the caller
    t.port = 43;
    return t;
}

// Takes the target by value and returns a copy with credentials, leaving the original without
// them.
SocksHandshake::Target withAuth(SocksHandshake::Target t)
{
    t.authentication = true;
    t.username = QStringLiteral("alice");
    t.password = QStringLiteral("s3cret");
    return t;
}

// Seventeen bytes long, matching the length byte 17 in the SOCKS 5 request.
const QByteArray name = "whois.example.com";
// A SOCKS 5 success reply with an IPv4 bound address: ten bytes, version 5, reply 0, reserved,
// address type 1, four address bytes and a two-byte port.
const QByteArray v5Ok = bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x04, 0x38});

// An empty expectedOut means the handshake has nothing to send after that reply.
struct Step {
    QByteArray fromProxy;
    QByteArray expectedOut;
};

struct Case {
    const char *name;
    SocksHandshake::Target target;
    QByteArray first;
    std::vector<Step> steps;
    // The state after all steps; Running when the table stops feeding before the handshake ends.
    S end;
    QString error;            // Failed only
    QByteArray leftover;      // Done only
};

// SOCKS 4 replies are eight bytes with 90 as success, and bytes past a completed reply must come
// back as leftover. The IPv6 case stops after the request, so it ends Running; the 256-byte name
// fails once method selection succeeds, before any request goes out.
std::vector<Case> cases()
{
    // A SOCKS 5 connect request for the name: version 5, command 1, reserved 0, address type 3,
    // the length byte, the name and port 43 as two big-endian bytes.
    const QByteArray v5NameRequest = bytes({5, 1, 0, 3, 17}) + name + bytes({0, 43});
    return {
        {"SOCKS 4: the caller's IPv4 address", target(V::Socks4),
         bytes({4, 1, 0, 43, 192, 0, 2, 1, 0}),
         {{bytes({0, 90, 0, 0, 0, 0, 0, 0}), {}}}, S::Done, {}, {}},
        {"SOCKS 4: the user name as user ID; bytes after the reply are kept", withAuth(target(V::Socks4)),
         bytes({4, 1, 0, 43, 192, 0, 2, 1}) + "alice" + bytes({0}),
         {{bytes({0, 90, 0}), {}}, {bytes({0, 0, 0, 0, 0}) + "% banner", {}}}, S::Done, {}, "% banner"},
        {"SOCKS 4: refusal code 91", target(V::Socks4),
         bytes({4, 1, 0, 43, 192, 0, 2, 1, 0}),
         {{bytes({0, 91, 0, 0, 0, 0, 0, 0}), {}}}, S::Failed,
         QStringLiteral("SOCKS 4 proxy 127.0.0.1:1080 refused the request (code 91)"), {}},
        {"SOCKS 4: refusal code 92 in words", target(V::Socks4),
         bytes({4, 1, 0, 43, 192, 0, 2, 1, 0}),
         {{bytes({0, 92, 0, 0, 0, 0, 0, 0}), {}}}, S::Failed,
         QStringLiteral("SOCKS 4 proxy 127.0.0.1:1080 refused the request (code 92: it could not reach the identd of this computer)"), {}},
        {"SOCKS 4: an HTTP answer is malformed", target(V::Socks4),
         bytes({4, 1, 0, 43, 192, 0, 2, 1, 0}),
         {{"HTTP/1.0 400 Bad Request\r\n", {}}}, S::Failed,
         QStringLiteral("SOCKS 4 proxy 127.0.0.1:1080 sent a malformed reply"), {}},
        {"SOCKS 4A: 0.0.0.1 and the name for the proxy to resolve", target(V::Socks4A),
         bytes({4, 1, 0, 43, 0, 0, 0, 1, 0}) + name + bytes({0}),
         {{bytes({0, 90, 0, 0, 0, 0, 0, 0}), {}}}, S::Done, {}, {}},
        {"SOCKS 4A: an address literal goes as plain SOCKS 4", target(V::Socks4A, QStringLiteral("127.0.0.1")),
         bytes({4, 1, 0, 43, 127, 0, 0, 1, 0}),
         {{bytes({0, 90, 0, 0, 0, 0, 0, 0}), {}}}, S::Done, {}, {}},
        {"SOCKS 5: no authentication, the name as ATYP 3", target(V::Socks5),
         bytes({5, 1, 0}),
         {{bytes({5, 0}), v5NameRequest}, {v5Ok, {}}}, S::Done, {}, {}},
        {"SOCKS 5: user name and password, reply bound to a name", withAuth(target(V::Socks5)),
         bytes({5, 1, 2}),
         {{bytes({5, 2}), bytes({1, 5}) + "alice" + bytes({6}) + "s3cret"},
          {bytes({1, 0}), v5NameRequest},
          {bytes({5, 0, 0, 3, 4}) + "prox" + bytes({0, 80}) + "Domain", {}}},
         S::Done, {}, "Domain"},
        {"SOCKS 5: IPv4 literal as ATYP 1, reply with an IPv6 address", target(V::Socks5, QStringLiteral("127.0.0.1")),
         bytes({5, 1, 0}),
         {{bytes({5, 0}), bytes({5, 1, 0, 1, 127, 0, 0, 1, 0, 43})},
          {bytes({5, 0, 0, 4}) + QByteArray(16, '\0') + bytes({0, 1}), {}}}, S::Done, {}, {}},
        {"SOCKS 5: IPv6 literal as ATYP 4", target(V::Socks5, QStringLiteral("::1")),
         bytes({5, 1, 0}),
         {{bytes({5, 0}), bytes({5, 1, 0, 4}) + QByteArray(15, '\0') + bytes({1, 0, 43})}}, S::Running, {}, {}},
        {"SOCKS 5: wrong password", withAuth(target(V::Socks5)),
         bytes({5, 1, 2}),
         {{bytes({5, 2}), bytes({1, 5}) + "alice" + bytes({6}) + "s3cret"}, {bytes({1, 1}), {}}}, S::Failed,
         QStringLiteral("SOCKS 5 proxy 127.0.0.1:1080 refused the user name or password"), {}},
        {"SOCKS 5: no acceptable method", target(V::Socks5),
         bytes({5, 1, 0}),
         {{bytes({5, 0xFF}), {}}}, S::Failed,
         QStringLiteral("SOCKS 5 proxy 127.0.0.1:1080 accepts none of the offered authentication methods"), {}},
        {"SOCKS 5: a method that was not offered", target(V::Socks5),
         bytes({5, 1, 0}),
         {{bytes({5, 2}), {}}}, S::Failed,
         QStringLiteral("SOCKS 5 proxy 127.0.0.1:1080 chose an authentication method that was not offered (2)"), {}},
        {"SOCKS 5: destination refused", target(V::Socks5),
         bytes({5, 1, 0}),
         {{bytes({5, 0}), v5NameRequest}, {bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0}), {}}}, S::Failed,
         QStringLiteral("SOCKS 5 proxy 127.0.0.1:1080: connection refused by destination host"), {}},
        {"SOCKS 5: a SOCKS 4 answer is malformed", target(V::Socks5),
         bytes({5, 1, 0}),
         {{bytes({0, 90}), {}}}, S::Failed,
         QStringLiteral("SOCKS 5 proxy 127.0.0.1:1080 sent a malformed reply"), {}},
        {"SOCKS 5: unknown address type in the reply", target(V::Socks5),
         bytes({5, 1, 0}),
         {{bytes({5, 0}), v5NameRequest}, {bytes({5, 0, 0, 9, 0, 0}), {}}}, S::Failed,
         QStringLiteral("SOCKS 5 proxy 127.0.0.1:1080 sent a malformed reply"), {}},
        {"SOCKS 5: a name longer than 255 bytes cannot be sent", target(V::Socks5, QString(256, u'a')),
         bytes({5, 1, 0}),
         {{bytes({5, 0}), {}}}, S::Failed,
         QStringLiteral("SOCKS 5 proxy 127.0.0.1:1080: the host name \"%1\" cannot be sent (1 to 255 bytes)").arg(QString(256, u'a')), {}},
    };
}

} // namespace

// Each case runs twice: replies in the chunks above, and one byte at a time.
TEST(SocksHandshake, ByteLevelTable)
{
    for (const Case &c : cases()) {
        for (bool byteByByte : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byteByByte ? " (byte by byte)" : ""));
            SocksHandshake hs(c.target);
            EXPECT_EQ(hs.start(), c.first);
            for (const Step &s : c.steps) {
                QByteArray out;
                if (byteByByte) {
                    for (char b : s.fromProxy)
                        out += hs.receive(QByteArray(1, b));
                } else {
                    out = hs.receive(s.fromProxy);
                }
                EXPECT_EQ(out, s.expectedOut);
            }
            EXPECT_EQ(hs.state(), c.end);
            EXPECT_EQ(hs.error(), c.error);
            EXPECT_EQ(hs.leftover(), c.leftover);
            // The password must never appear in an error message, whatever the case.
            EXPECT_FALSE(hs.error().contains(QStringLiteral("s3cret")));
        }
    }
}

TEST(SocksHandshake, Socks5ReplyCodesInWords)
{
    const char *words[] = {"succeeded", "general SOCKS server failure", "connection not allowed by ruleset",
                           "network unreachable", "host unreachable", "connection refused by destination host",
                           "TTL expired", "command not supported", "address type not supported"};
    // Codes 0 to 8 each have a fixed text, and the code itself indexes the table.
    for (quint8 code = 0; code <= 8; ++code)
        EXPECT_EQ(SocksHandshake::socks5ReplyText(code), QLatin1String(words[code]));
    // Any other code is reported in decimal: 0x42 shows as 66.
    EXPECT_EQ(SocksHandshake::socks5ReplyText(0x42), QStringLiteral("unknown reply code 66"));
}
