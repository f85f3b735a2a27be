/*
 * Runs the client side of a SOCKS 4, 4A or 5 handshake without doing any I/O itself. start()
 * returns the first bytes to send. The caller then passes each received chunk to receive(), which
 * returns the next bytes to send, or nothing while it waits for more. The state moves from Running
 * to Done, or to Failed with an error text set by fail(). Bytes that follow the final reply, and
 * any bytes received after Done, collect in m_leftover for the caller as data from the target.
 */
#include "platform/SocksHandshake.h"

#include <QHostAddress>

namespace {

void appendPort(QByteArray &out, quint16 port)
{
    // The port is written most significant byte first, in network order.
    out.append(char(port >> 8));
    out.append(char(port & 0xFF));
}

void appendIPv4(QByteArray &out, quint32 a)
{
    out.append(char(a >> 24));
    out.append(char((a >> 16) & 0xFF));
    out.append(char((a >> 8) & 0xFF));
    out.append(char(a & 0xFF));
}

// Reads the byte as unsigned so comparisons with values such as 0xFF work even where char is
// signed.
quint8 byteAt(const QByteArray &b, qsizetype i)
{
    return quint8(b.at(i));
}

} // namespace

SocksHandshake::SocksHandshake(const Target &target)
    : m_t(target)
{
}

QString SocksHandshake::versionName(Version version)
{
    switch (version) {
    case Version::Socks4: return QStringLiteral("SOCKS 4");
    case Version::Socks4A: return QStringLiteral("SOCKS 4A");
    // Socks5 leaves the switch and takes the final return.
    case Version::Socks5: break;
    }
    return QStringLiteral("SOCKS 5");
}

QString SocksHandshake::socks5ReplyText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("succeeded");
    case 0x01: return QStringLiteral("general SOCKS server failure");
    case 0x02: return QStringLiteral("connection not allowed by ruleset");
    case 0x03: return QStringLiteral("network unreachable");
    case 0x04: return QStringLiteral("host unreachable");
    case 0x05: return QStringLiteral("connection refused by destination host");
    case 0x06: return QStringLiteral("TTL expired");
    case 0x07: return QStringLiteral("command not supported");
    case 0x08: return QStringLiteral("address type not supported");
    default: break;
    }
    // Codes without a text are reported by their number.
    return QStringLiteral("unknown reply code %1").arg(code);
}

QString SocksHandshake::proxyLabel() const
{
    return versionName(m_t.version) + QStringLiteral(" proxy ") + m_t.proxyName;
}

QByteArray SocksHandshake::fail(const QString &what)
{
    m_state = State::Failed;
    m_step = Step::None;
    m_error = what;
    m_buffer.clear();
    // Returns an empty array so callers can write return fail(...) and send nothing. From now on
    // the Failed state makes receive() ignore all input.
    return {};
}

QByteArray SocksHandshake::start()
{
    // Every buffer and the error are reset, so the handshake can be started again.
    m_state = State::Running;
    m_buffer.clear();
    m_leftover.clear();
    m_error.clear();
    if (m_t.version == Version::Socks5) {
        // Version 5 with one method offered: user name and password when authentication is set,
        // otherwise no authentication.
        QByteArray out("\x05\x01", 2);
        out.append(m_t.authentication ? '\x02' : '\x00');
        m_step = Step::MethodReply;
        return out;
    }
    const QByteArray userId = m_t.authentication ? m_t.username.toUtf8() : QByteArray();
    // A NUL would end the SOCKS 4 user-ID field early, because that field is terminated by a NUL.
    if (userId.contains('\0'))
        return fail(proxyLabel() + QStringLiteral(": the user name holds a NUL character"));
    QByteArray out = socks4Request();
    if (m_state == State::Failed)
        return {};
    m_step = Step::Socks4Reply;
    return out;
}

QByteArray SocksHandshake::socks4Request() const
{
    // Version 4, command 1 (connect), then the port.
    QByteArray out("\x04\x01", 2);
    appendPort(out, m_t.port);
    const QByteArray userId = m_t.authentication ? m_t.username.toUtf8() : QByteArray();
    QHostAddress literal;
    // A host that is a literal IPv4 address is sent as that address, even under SOCKS 4A.
    const bool isIPv4 = literal.setAddress(m_t.host) && literal.protocol() == QAbstractSocket::IPv4Protocol;
    if (m_t.version == Version::Socks4A && !isIPv4) {
        // 0.0.0.x tells the proxy that the name follows and it resolves it.
        appendIPv4(out, 1);
        out.append(userId);
        out.append('\0');
        out.append(m_t.host.toUtf8());
        out.append('\0');
    } else {
        // For plain SOCKS 4 with a host name, the address comes from m_t.ipv4, which the caller
        // supplies.
        appendIPv4(out, isIPv4 ? literal.toIPv4Address() : m_t.ipv4);
        out.append(userId);
        out.append('\0');
    }
    return out;
}

QByteArray SocksHandshake::socks5Request()
{
    // Version 5, command connect, reserved byte 0.
    QByteArray out("\x05\x01\x00", 3);
    QHostAddress literal;
    if (literal.setAddress(m_t.host) && literal.protocol() == QAbstractSocket::IPv4Protocol) {
        out.append('\x01');
        appendIPv4(out, literal.toIPv4Address());
    } else if (literal.protocol() == QAbstractSocket::IPv6Protocol) {
        out.append('\x04');
        const Q_IPV6ADDR a = literal.toIPv6Address();
        out.append(reinterpret_cast<const char *>(a.c), 16);
    } else {
        const QByteArray name = m_t.host.toUtf8();
        // The name's length is sent in one byte, so only 1 to 255 bytes fit.
        if (name.isEmpty() || name.size() > 255)
            return fail(proxyLabel() + QStringLiteral(": the host name \"%1\" cannot be sent (1 to 255 bytes)").arg(m_t.host));
        out.append('\x03');
        out.append(char(name.size()));
        out.append(name);
    }
    appendPort(out, m_t.port);
    return out;
}

QByteArray SocksHandshake::receive(const QByteArray &bytes)
{
    if (m_state == State::Done) {
        // After Done, all bytes are target data and are only collected.
        m_leftover.append(bytes);
        return {};
    }
    // Ignores input when the handshake has failed or was never started.
    if (m_state != State::Running)
        return {};
    m_buffer.append(bytes);
    const QString malformed = proxyLabel() + QStringLiteral(" sent a malformed reply");

    switch (m_step) {
    case Step::None:
        return {};

    case Step::Socks4Reply: {
        // A SOCKS 4 reply is always 8 bytes; shorter input waits for more.
        if (m_buffer.size() < 8)
            return {};
        // The reply version is 0, but 4 is also accepted.
        if (byteAt(m_buffer, 0) != 0x00 && byteAt(m_buffer, 0) != 0x04)
            return fail(malformed);
        const quint8 code = byteAt(m_buffer, 1);
        // 90 means the request was granted. Any other code fails, for example code 91 gives
        // "refused the request (code 91)".
        if (code != 90) {
            QString words;
            if (code == 92)
                words = QStringLiteral(": it could not reach the identd of this computer");
            else if (code == 93)
                words = QStringLiteral(": the user ID does not match");
            return fail(proxyLabel() + QStringLiteral(" refused the request (code %1%2)").arg(code).arg(words));
        }
        // Bytes past the 8-byte reply already come from the target.
        m_leftover = m_buffer.mid(8);
        m_buffer.clear();
        m_state = State::Done;
        m_step = Step::None;
        return {};
    }

    case Step::MethodReply: {
        if (m_buffer.size() < 2)
            return {};
        if (byteAt(m_buffer, 0) != 0x05)
            return fail(malformed);
        const quint8 method = byteAt(m_buffer, 1);
        // The two bytes are consumed so the next reply is read from index 0.
        m_buffer.remove(0, 2);
        if (method == 0xFF)
            return fail(proxyLabel() + QStringLiteral(" accepts none of the offered authentication methods"));
        if (method == 0x00) {
            m_step = Step::ConnectReply;
            return socks5Request();
        }
        // Method 2 is accepted only when it was offered.
        if (method == 0x02 && m_t.authentication) {
            const QByteArray user = m_t.username.toUtf8();
            const QByteArray pass = m_t.password.toUtf8();
            if (user.size() > 255)
                return fail(proxyLabel() + QStringLiteral(": the user name is longer than 255 bytes"));
            if (pass.size() > 255)
                return fail(proxyLabel() + QStringLiteral(": the password is longer than 255 bytes"));
            // Sub-negotiation version 1, then the user name and password, each preceded by its
            // length byte.
            QByteArray out("\x01", 1);
            out.append(char(user.size()));
            out.append(user);
            out.append(char(pass.size()));
            out.append(pass);
            m_step = Step::AuthReply;
            return out;
        }
        return fail(proxyLabel() + QStringLiteral(" chose an authentication method that was not offered (%1)").arg(method));
    }

    case Step::AuthReply: {
        if (m_buffer.size() < 2)
            return {};
        // The sub-negotiation version is 1; some servers answer with 5.
        if (byteAt(m_buffer, 0) != 0x01 && byteAt(m_buffer, 0) != 0x05)
            return fail(malformed);
        if (byteAt(m_buffer, 1) != 0x00)
            return fail(proxyLabel() + QStringLiteral(" refused the user name or password"));
        m_buffer.remove(0, 2);
        m_step = Step::ConnectReply;
        return socks5Request();
    }

    case Step::ConnectReply: {
        if (m_buffer.size() < 2)
            return {};
        if (byteAt(m_buffer, 0) != 0x05)
            return fail(malformed);
        // A non-zero reply fails at once, without waiting for the rest of the reply.
        if (byteAt(m_buffer, 1) != 0x00)
            return fail(proxyLabel() + QStringLiteral(": ") + socks5ReplyText(byteAt(m_buffer, 1)));
        if (m_buffer.size() < 5)
            return {};
        qsizetype total = 0;
        // Byte 3 gives the address type. The total is 4 header bytes plus the address plus 2 port
        // bytes; for a 10-byte name that is 4 + 1 + 10 + 2 = 17.
        switch (byteAt(m_buffer, 3)) {
        case 0x01: total = 4 + 4 + 2; break;
        case 0x03: total = 4 + 1 + byteAt(m_buffer, 4) + 2; break;
        case 0x04: total = 4 + 16 + 2; break;
        default: return fail(malformed);
        }
        if (m_buffer.size() < total)
            return {};
        // Anything after the full reply is target data and is kept for the caller.
        m_leftover = m_buffer.mid(total);
        m_buffer.clear();
        m_state = State::Done;
        m_step = Step::None;
        return {};
    }
    }
    return {};
}
