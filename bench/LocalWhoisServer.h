/*
 * Runs a QTcpServer on a QThread of its own and answers each connection with one canned WHOIS
 * reply. The constructor waits until that thread has created the server and picked a port, so
 * port() is valid as soon as construction returns. The destructor deletes the server on the same
 * thread before stopping it. All socket callbacks run on the server thread, and the count of
 * answers is atomic so other threads can read it.
 */
#pragma once
// A WHOIS server on 127.0.0.1 (a free port) running on a thread of its own, for the
// check-run benchmarks: a query whose name begins with "taken" gets a registered
// name's answer of about 2 KB, any other one "No match for". Each connection reads
// the query line, answers and closes.
#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>

namespace benchsupport {

inline QByteArray takenAnswer(const QByteArray &name)
{
    // The name goes into the record in upper case. Notice lines are then appended until the reply
    // reaches at least 2000 bytes, so the size is a floor, not an exact figure.
    QByteArray a = "   Domain Name: " + name.toUpper() + "\r\n   Registry Domain ID: 2336799_DOMAIN-VRSN\r\n"
                   "   Registry Expiry Date: 2031-08-13T04:00:00Z\r\n";
    while (a.size() < 2000)
        a += "NOTICE: The expiration date displayed in this record is the date the registrar's sponsorship ends.\r\n";
    return a;
}

inline QByteArray freeAnswer(const QByteArray &name)
{
    return "No match for \"" + name.toUpper() + "\".\r\n>>> Last update of whois database: 2026-12-13T00:00:00Z <<<\r\n";
}

class LocalWhoisServer {
public:
    LocalWhoisServer()
    {
        m_thread.start();
        // m_home is a plain QObject that lives on the server thread; invoking a lambda with it as
        // the target is what runs code there.
        m_home.moveToThread(&m_thread);
        // BlockingQueuedConnection holds the constructor until the server exists and m_port is
        // set. Port 0 lets the system choose a free one.
        QMetaObject::invokeMethod(&m_home, [this] {
            m_server = new QTcpServer;
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
            // Using m_server as the context object keeps accept() on the server thread.
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] { accept(); });
        }, Qt::BlockingQueuedConnection);
    }
    ~LocalWhoisServer()
    {
        // The server is deleted on the thread that created it, before that thread's loop is
        // stopped.
        QMetaObject::invokeMethod(&m_home, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    LocalWhoisServer(const LocalWhoisServer &) = delete;
    LocalWhoisServer &operator=(const LocalWhoisServer &) = delete;

    quint16 port() const { return m_port; }
    int served() const { return m_served.load(); }

private:
    void accept()
    {
        // Takes every waiting connection, not just the first one.
        while (QTcpSocket *s = m_server->nextPendingConnection()) {
            struct Pending { QByteArray bytes; bool answered = false; };
            // The heap buffer is shared by the socket's two lambdas and freed on disconnect. Bytes
            // collect until the first line feed, so a query split over several reads still parses.
            auto *buffer = new Pending;
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                if (buffer->answered) {
                    s->readAll();
                    return;
                }
                buffer->bytes += s->readAll();
                const qsizetype lf = buffer->bytes.indexOf('\n');
                if (lf < 0)
                    return;
                // Takes the text before the first line feed, trimmed: "taken00008.test\r\n" gives
                // "taken00008.test" and so the taken reply.
                const QByteArray name = buffer->bytes.left(lf).trimmed();
                s->write(name.startsWith("taken") ? takenAnswer(name) : freeAnswer(name));
                buffer->answered = true;
                ++m_served;
                s->disconnectFromHost();
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                delete buffer;
                s->deleteLater();
            });
        }
    }

    QThread m_thread;
    QObject m_home;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    std::atomic<int> m_served{0};
};

} // namespace benchsupport
