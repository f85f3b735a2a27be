/*
 * Plays a scripted SOCKS proxy on a loopback port for tests. Each accepted socket gets a
 * SocksConnection, which logs the client's bytes and parsed fields into its own Request slot on
 * the server and replies as the shared Script says. A SOCKS5 connection steps through greeting,
 * optional username and password auth, the connect request and one query line; a SOCKS4 connection
 * goes from its request to the query. A failing reply at any step closes the connection. The
 * script can also keep it silent or make it send one fixed raw reply instead of speaking the
 * protocol.
 */
#include "support/ScriptedSocksServer.h"

#include <QTcpSocket>

namespace testsupport {

class SocksConnection : public QObject {
public:
    // m_index is the position of the slot this connection appends to the server's list. It is kept
    // as an index because later appends may move the list's storage.
    SocksConnection(ScriptedSocksServer *server, QTcpSocket *socket)
        : QObject(server), m_server(server), m_socket(socket), m_index(server->m_requests.size())
    {
        // The connection owns the socket, and the server owns the connection.
        socket->setParent(this);
        server->m_requests.append(ScriptedSocksServer::Request());
        connect(socket, &QTcpSocket::readyRead, this, [this] { readMore(); });
        connect(socket, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
        // Reading once here picks up any bytes that arrived before the signals were connected.
        readMore();
    }

    // The socket's signals are cut from this object first, so a readyRead or disconnected during
    // teardown cannot reach a half-destroyed connection.
    ~SocksConnection() override { m_socket->disconnect(this); }

private:
    enum class Step { Greeting, Auth, Request5, Query, Done };

    ScriptedSocksServer::Request &record() { return m_server->m_requests[m_index]; }
    const ScriptedSocksServer::Script &script() const { return m_server->m_script; }
    // Bytes are read as unsigned, so a length byte above 127 is not taken as negative.
    quint8 at(qsizetype i) const { return quint8(m_buffer.at(i)); }

    void reply(const QByteArray &bytes, bool close)
    {
        m_socket->write(bytes);
        // Closing moves the step to Done, and readMore then discards anything that still arrives.
        if (close) {
            m_step = Step::Done;
            m_socket->disconnectFromHost();
        }
    }

    void readMore()
    {
        const QByteArray bytes = m_socket->readAll();
        if (m_step == Step::Done)
            return;
        // Every byte is logged, even in silent or raw mode.
        record().received.append(bytes);
        m_buffer.append(bytes);
        if (script().silent || m_buffer.isEmpty())
            return;
        // The raw reply is sent once, on the first read that brings bytes, and protocol parsing is
        // skipped entirely.
        if (!script().rawReply.isEmpty()) {
            if (!m_rawSent) {
                m_rawSent = true;
                reply(script().rawReply, script().closeAfterRaw);
            }
            return;
        }
        // The loop handles several complete messages that arrived in one read.
        while (parse()) {
        }
    }

    // Handles one complete message; false when more bytes are needed.
    bool parse()
    {
        switch (m_step) {
        case Step::Greeting:
            if (at(0) == 4)
                return parseSocks4();
            // A greeting is version, count n and n method bytes; for example 05 02 00 02 needs 2 +
            // 2 = 4 bytes.
            if (m_buffer.size() < 2 || m_buffer.size() < 2 + at(1))
                return false;
            record().version = 5;
            record().methods = m_buffer.mid(2, at(1));
            m_buffer.remove(0, 2 + at(1));
            {
                // The method is the script's override if one is set; otherwise it is 0xFF when the
                // client offered none, or the first method offered. 0xFF closes, 0x02 leads to
                // auth, and any other value goes on to the request.
                const int method = script().socks5Method >= 0 ? script().socks5Method
                                   : record().methods.isEmpty() ? 0xFF
                                                                : quint8(record().methods.at(0));
                reply(QByteArray("\x05", 1) + char(method), method == 0xFF);
                if (method == 0x02)
                    m_step = Step::Auth;
                else if (method != 0xFF)
                    m_step = Step::Request5;
            }
            return true;
        case Step::Auth: {
            if (m_buffer.size() < 2)
                return false;
            // Auth is version, ulen, user, plen, password. For user "ab" and password "c" that is
            // 6 bytes, which is 3 + ulen 2 + plen 1.
            const qsizetype ulen = at(1);
            if (m_buffer.size() < 3 + ulen)
                return false;
            const qsizetype plen = at(2 + ulen);
            if (m_buffer.size() < 3 + ulen + plen)
                return false;
            record().username = m_buffer.mid(2, ulen);
            record().password = m_buffer.mid(3 + ulen, plen);
            m_buffer.remove(0, 3 + ulen + plen);
            const quint8 status = script().socks5AuthStatus;
            // Status 0 accepts the login; any other status closes the connection.
            reply(QByteArray("\x01", 1) + char(status), status != 0);
            if (status == 0)
                m_step = Step::Request5;
            return true;
        }
        case Step::Request5: {
            if (m_buffer.size() < 5)
                return false;
            // Type 1 carries 4 address bytes and type 4 carries 16; any other type carries a
            // length byte plus that many name bytes. A name "ab" gives addrLen 3, so 4 + 3 + 2 = 9
            // bytes are needed with the port.
            const int type = at(3);
            qsizetype addrLen = type == 1 ? 4 : type == 4 ? 16 : 1 + at(4);
            if (m_buffer.size() < 4 + addrLen + 2)
                return false;
            record().addressType = type;
            if (type == 1)
                record().ipv4 = (quint32(at(4)) << 24) | (quint32(at(5)) << 16) | (quint32(at(6)) << 8) | at(7);
            else if (type == 3)
                record().name = m_buffer.mid(5, at(4));
            // The port is read big-endian from the two bytes after the address.
            record().port = quint16((at(4 + addrLen) << 8) | at(5 + addrLen));
            m_buffer.remove(0, 4 + addrLen + 2);
            const quint8 code = script().socks5ReplyCode;
            // Only code 0 moves on to the query; any other code closes after this reply. Eight
            // fixed bytes follow the code.
            reply(QByteArray("\x05", 1) + char(code) + QByteArray("\x00\x01\x7f\x00\x00\x01\x00\x2b", 8), code != 0);
            if (code == 0)
                m_step = Step::Query;
            return true;
        }
        case Step::Query: {
            // The query waits for a whole line; a CR before the LF is dropped.
            const qsizetype lf = m_buffer.indexOf('\n');
            if (lf < 0)
                return false;
            QByteArray line = m_buffer.left(lf);
            if (line.endsWith('\r'))
                line.chop(1);
            record().query = line;
            // The scripted answer ends the exchange, so false stops the parse loop.
            reply(script().answer, true);
            return false;
        }
        case Step::Done:
            return false;
        }
        return false;
    }

    bool parseSocks4()
    {
        // The request is version, command, two port bytes, four IP bytes, then a user id ending in
        // NUL, so it is at least 9 bytes long.
        if (m_buffer.size() < 9)
            return false;
        const qsizetype userEnd = m_buffer.indexOf('\0', 8);
        if (userEnd < 0)
            return false;
        const quint32 ip = (quint32(at(4)) << 24) | (quint32(at(5)) << 16) | (quint32(at(6)) << 8) | at(7);
        qsizetype end = userEnd + 1;
        QByteArray name;
        if (ip != 0 && ip < 256) {   // 4A: a name follows
            const qsizetype nameEnd = m_buffer.indexOf('\0', end);
            if (nameEnd < 0)
                return false;
            name = m_buffer.mid(end, nameEnd - end);
            end = nameEnd + 1;
        }
        record().version = 4;
        record().port = quint16((at(2) << 8) | at(3));
        record().ipv4 = ip;
        record().userId = m_buffer.mid(8, userEnd - 8);
        record().name = name;
        m_buffer.remove(0, end);
        const quint8 code = script().socks4Code;
        // Code 90 grants the request and leads to the query; any other code closes after this
        // reply.
        reply(QByteArray("\x00", 1) + char(code) + QByteArray(6, '\0'), code != 90);
        if (code == 90)
            m_step = Step::Query;
        return true;
    }

    ScriptedSocksServer *m_server;
    QTcpSocket *m_socket;
    qsizetype m_index;
    QByteArray m_buffer;
    Step m_step = Step::Greeting;
    bool m_rawSent = false;
};

ScriptedSocksServer::ScriptedSocksServer(const Script &script, QObject *parent)
    : QObject(parent), m_script(script)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server.nextPendingConnection())
            new SocksConnection(this, s);
    });
    // qFatal aborts the whole test run when the loopback port cannot be opened.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("ScriptedSocksServer: cannot listen on 127.0.0.1: %s", qPrintable(m_server.errorString()));
}

ScriptedSocksServer::~ScriptedSocksServer()
{
    // Closing first stops new connections from being accepted while the existing ones are deleted.
    m_server.close();
    const QObjectList connections = children();
    // The children are deleted at once, among them the connections still open, each taking its
    // socket with it.
    qDeleteAll(connections);
}

} // namespace testsupport
