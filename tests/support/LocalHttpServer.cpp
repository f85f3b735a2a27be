/*
 * Serves canned HTTP responses to tests on a loopback port. Each accepted socket collects bytes
 * until the blank line that ends the headers, takes the path from the request line, logs it, and
 * answers from the page table or with an empty 404. It then closes once every byte has been sent.
 * A socket answers only its first request and throws away later bytes. Sockets are children of the
 * server object, and each one's buffer is freed when its socket is destroyed.
 */
#include "support/LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer(QObject *parent) : QObject(parent)
{
    // Port 0 lets the system pick a free port, which port() then reports; whether listening worked
    // is seen through isListening.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::incoming);
}

QString LocalHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

namespace {
QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}
} // namespace

void LocalHttpServer::incoming()
{
    // A single newConnection signal may stand for several connections, so the loop drains them
    // all.
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        s->setParent(this);
        auto *buffer = new QByteArray;
        // The heap buffer lives exactly as long as the socket that fills it.
        connect(s, &QObject::destroyed, this, [buffer] { delete buffer; });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
            if (s->property("answered").toBool()) {
                s->readAll();
                return;
            }
            *buffer += s->readAll();
            // The request body is never read; only the header block up to the blank line matters.
            if (!buffer->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
            // The socket is marked before any reply, including for silent pages, so a silent
            // socket keeps swallowing bytes without answering.
            s->setProperty("answered", true);
            m_requests.append(path);
            Page page;
            // The default page for unknown paths has status 404, an empty body and no Content-Type
            // header.
            page.status = 404;
            page.contentType.clear();
            page = m_pages.value(path, page);
            if (page.silent)
                return;
            QByteArray head = "HTTP/1.1 " + QByteArray::number(page.status) + ' ' + reason(page.status) + "\r\n";
            if (!page.contentType.isEmpty())
                head += "Content-Type: " + page.contentType + "\r\n";
            head += "Content-Length: " + QByteArray::number(page.body.size()) + "\r\nConnection: close\r\n\r\n";
            s->write(head);
            s->write(page.body);
            // The socket closes only when nothing is left to write, so the body is not cut short;
            // disconnected then deletes the socket.
            connect(s, &QTcpSocket::bytesWritten, s, [s](qint64) {
                if (s->bytesToWrite() == 0)
                    s->disconnectFromHost();
            });
        });
    }
}
