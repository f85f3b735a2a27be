#pragma once
// The client side of a SOCKS 4, 4A or 5 CONNECT handshake (RFC 1928, RFC 1929 and the
// SOCKS 4 / 4A conventions) as a byte-level state machine with no socket of its own:
//
//   SocksHandshake hs(target);
//   send(hs.start());
//   on every chunk from the proxy: send(hs.receive(chunk));
//   stop when hs.state() is Done (the tunnel is open; hs.leftover() holds any bytes
//   that came after the proxy's last reply) or Failed (hs.error() says why).
//
// Error texts name the proxy and what it said; the password never appears in them.
#include <QByteArray>
#include <QString>

class SocksHandshake {
public:
    enum class Version { Socks4, Socks4A, Socks5 };
    enum class State { Idle, Running, Done, Failed };

    struct Target {
        Version version = Version::Socks5;
        QString proxyName;           // "host:port" of the proxy, for messages
        QString host;                // destination: a name or an address literal
        quint32 ipv4 = 0;            // SOCKS 4 only: the destination resolved by the caller
        quint16 port = 43;
        bool authentication = false; // SOCKS 5: offer user name / password; SOCKS 4/4A: user ID
        QString username;
        QString password;
    };

    explicit SocksHandshake(const Target &target);

    // The first request. Sets Failed (and returns nothing) when the target cannot be
    // put into this protocol, such as a name longer than 255 bytes.
    QByteArray start();
    // Takes the next bytes from the proxy; returns the bytes to send next (often none).
    QByteArray receive(const QByteArray &bytes);

    State state() const { return m_state; }
    QString error() const { return m_error; }
    QByteArray leftover() const { return m_leftover; }

    // "SOCKS 4", "SOCKS 4A" or "SOCKS 5".
    static QString versionName(Version version);
    // Words for an RFC 1928 reply code.
    static QString socks5ReplyText(quint8 code);

private:
    enum class Step { None, Socks4Reply, MethodReply, AuthReply, ConnectReply };

    QByteArray socks4Request() const;
    QByteArray socks5Request();
    QByteArray fail(const QString &what);
    QString proxyLabel() const;

    Target m_t;
    State m_state = State::Idle;
    Step m_step = Step::None;
    QByteArray m_buffer;
    QByteArray m_leftover;
    QString m_error;
};
