/*
 * Serves each accepted loopback connection with a WhoisConnection that the server parents and
 * counts. The connection buffers bytes until the first LF, records the line, looks up the scripted
 * reply and plays it, then deletes itself later. Timed replies run on the connection's one QTimer,
 * whose timeouts go to tick(). Flood refills on each bytesWritten, so the send queue stays
 * bounded. The server's m_open rises in each connection's constructor and falls in its destructor,
 * so it counts connections not yet destroyed.
 */
#include "support/ScriptedWhoisServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace testsupport {

// One accepted connection: reads the query line, then plays its reply.
class WhoisConnection : public QObject {
public:
    WhoisConnection(ScriptedWhoisServer *server, QTcpSocket *socket)
        : QObject(server), m_server(server), m_socket(socket)
    {
        // Reparenting the socket makes it go with the connection, so the deleteLater in done()
        // frees both.
        socket->setParent(this);
        ++m_server->m_open;
        connect(socket, &QTcpSocket::readyRead, this, [this] { readQuery(); });
        connect(socket, &QTcpSocket::disconnected, this, [this] { done(); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this] {
            // errorOccurred also fires for errors that leave the socket connected; only a socket
            // that has left ConnectedState ends the connection.
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                done();
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { floodMore(); });
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        readQuery();   // bytes may already be waiting
    }

    ~WhoisConnection() override
    {
        // Drops the socket's links to this object before the members and the child socket are torn
        // down.
        m_socket->disconnect(this);
        --m_server->m_open;
    }

private:
    void readQuery()
    {
        // Once a reply is playing, later client bytes are drained and ignored, so they neither
        // pile up nor start a second reply.
        if (m_playing) {
            m_socket->readAll();
            return;
        }
        m_request.append(m_socket->readAll());
        const qsizetype lf = m_request.indexOf('\n');
        if (lf < 0)
            return;
        // raw keeps the line break, e.g. "a.com\r\n"; line drops the LF and then one CR, giving
        // "a.com". Bytes after the first LF are not used.
        const QByteArray raw = m_request.left(lf + 1);
        QByteArray line = raw.chopped(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (m_server->m_recording) {
            m_server->m_queries.append(line);
            m_server->m_rawQueries.append(raw);
        }
        // An unscripted line gets m_default, an empty Answer unless setDefault changed it, so the
        // connection just closes.
        m_reply = m_server->m_replies.value(line, m_server->m_default);
        m_playing = true;
        play();
    }

    void play()
    {
        switch (m_reply.kind) {
        case ScriptedWhoisServer::Kind::Answer:
            // disconnectFromHost lets the queued bytes be written before the connection closes.
            m_socket->write(m_reply.bytes);
            m_socket->disconnectFromHost();
            break;
        case ScriptedWhoisServer::Kind::SilenceThenClose:
            m_timer.setSingleShot(true);
            m_timer.start(m_reply.ms);
            break;
        case ScriptedWhoisServer::Kind::Drip:
            // The Drip timer repeats: 10 bytes at 5 ms take about 55 ms, ten ticks sending and one
            // more closing.
            m_timer.start(m_reply.ms);
            break;
        case ScriptedWhoisServer::Kind::ResetMidAnswer:
            m_socket->write(m_reply.bytes);
            // flush pushes the first part out before the timed reset, so the client sees it
            // arrive.
            m_socket->flush();
            m_timer.setSingleShot(true);
            m_timer.start(m_reply.ms);
            break;
        case ScriptedWhoisServer::Kind::NeverClose:
            // Nothing closes a NeverClose connection from this side; it ends when the client
            // disconnects or the server is destroyed.
            m_socket->write(m_reply.bytes);
            break;
        case ScriptedWhoisServer::Kind::Flood:
            floodMore();
            break;
        }
    }

    void tick()
    {
        switch (m_reply.kind) {
        case ScriptedWhoisServer::Kind::SilenceThenClose:
            m_socket->disconnectFromHost();
            break;
        case ScriptedWhoisServer::Kind::Drip:
            if (m_dripped < m_reply.bytes.size()) {
                // m_dripped is both the index of the next byte and the count already sent.
                m_socket->write(m_reply.bytes.mid(m_dripped++, 1));
            } else {
                m_timer.stop();
                m_socket->disconnectFromHost();
            }
            break;
        case ScriptedWhoisServer::Kind::ResetMidAnswer: {
            // Linger 0: close() sends RST instead of FIN.
            const linger l{1, 0};
            ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
            // done() is called here directly; its m_finished guard absorbs any later disconnected
            // or error signal.
            m_socket->abort();
            done();
            break;
        }
        default:
            break;
        }
    }

    void floodMore()
    {
        if (!m_playing || m_reply.kind != ScriptedWhoisServer::Kind::Flood || m_floodDone)
            return;
        // Built once per process and shared by every flood: 911 lines of 72 bytes, 65592 bytes in
        // all.
        static const QByteArray chunk = [] {
            QByteArray line("flood 0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n");
            QByteArray c;
            while (c.size() < 64 * 1024)
                c.append(line);
            return c;
        }();
        // Keep a bounded amount queued; more is made as the client takes it.
        while (m_socket->bytesToWrite() < 256 * 1024 && m_flooded < m_reply.floodBytes) {
            // The last write is trimmed: floodBytes 100000 sends 65592 bytes, then 34408.
            const qint64 n = qMin<qint64>(chunk.size(), m_reply.floodBytes - m_flooded);
            m_socket->write(chunk.constData(), n);
            m_flooded += n;
            m_server->m_floodSent += n;
        }
        // Also true at once when floodBytes is 0 or less, which closes without sending anything.
        if (m_flooded >= m_reply.floodBytes) {
            m_floodDone = true;
            m_socket->disconnectFromHost();
        }
    }

    void done()
    {
        // Disconnection, a failed socket state and the reset path can each reach here for the same
        // connection.
        if (m_finished)
            return;
        m_finished = true;
        m_timer.stop();
        deleteLater();
    }

    ScriptedWhoisServer *m_server;
    QTcpSocket *m_socket;
    QTimer m_timer;
    QByteArray m_request;
    ScriptedWhoisServer::Reply m_reply;
    bool m_playing = false;
    bool m_finished = false;
    bool m_floodDone = false;
    qsizetype m_dripped = 0;
    qint64 m_flooded = 0;
};

ScriptedWhoisServer::ScriptedWhoisServer(QObject *parent)
    : QObject(parent)
{
    // Leaves room for many queued accepts when thousands of connections arrive in a row.
    m_server.setMaxPendingConnections(1000);
    connect(&m_server, &QTcpServer::newConnection, this, [this] { incoming(); });
    // Port 0 lets the system pick a free port, which port() reads back; failing to listen aborts
    // the test process.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("ScriptedWhoisServer: cannot listen on 127.0.0.1: %s", qPrintable(m_server.errorString()));
}

ScriptedWhoisServer::~ScriptedWhoisServer()
{
    // Stops accepting first, so no new connection appears while the existing ones are deleted.
    m_server.close();
    // The open connections are our only children.
    const QObjectList connections = children();
    // The list is copied first because each deletion removes a child from children().
    qDeleteAll(connections);
}

void ScriptedWhoisServer::incoming()
{
    // One newConnection signal can stand for several sockets, so all pending ones are taken;
    // m_connections only ever grows.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++m_connections;
        new WhoisConnection(this, socket);
    }
}

} // namespace testsupport
