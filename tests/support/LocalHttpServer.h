#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: serves pages set by the test,
// error statuses, or silence (accepts and never answers). One request per connection.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Page {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";   // empty: no Content-Type header
        QByteArray body;
        bool silent = false;   // read the request, never answer
    };

    explicit LocalHttpServer(QObject *parent = nullptr);
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" + path
    QString url(const QString &path = QStringLiteral("/")) const;

    // Paths not set answer 404 with an empty body.
    void setPage(const QString &path, const Page &page) { m_pages.insert(path, page); }
    // Request paths in the order they came.
    const QStringList &requests() const { return m_requests; }

private:
    void incoming();

    QTcpServer m_server;
    QHash<QString, Page> m_pages;
    QStringList m_requests;
};
