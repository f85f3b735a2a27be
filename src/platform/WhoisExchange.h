#pragma once
// One WHOIS exchange (RFC 3912) over TCP, directly or through a SOCKS 4, 4A or 5
// proxy: connect, send the query line, read until the server closes. Asynchronous:
// the result arrives through finished(); nothing blocks and no event loop nests.
#include <QByteArray>
#include <QObject>
#include <QString>

struct ProxySettings {
    enum class Kind { None, Socks4, Socks4A, Socks5 };   // "No Socks", "Socks4", "Socks4A", "Socks5"
    bool enabled = false;          // "Proxy Server" checked: otherwise connect directly
    Kind kind = Kind::Socks5;
    QString host;
    quint16 port = 1080;
    bool authentication = false;   // user name and password only when checked
    QString username;
    QString password;
};

class WhoisExchange : public QObject {
    Q_OBJECT
public:
    explicit WhoisExchange(QObject *parent = nullptr);
    ~WhoisExchange() override;

    void setConnectTimeout(int ms);            // 5000 by default
    void setReadTimeout(int ms);               // fixed-length replies (SOCKS); 5000 by default
    void setMaxAnswerBytes(qint64 bytes);      // 4 MiB by default; reading ends there

    // Starts one exchange. A running one is dropped first (its finished() never comes).
    // finished() always comes later from the event loop, never from inside start().
    // There is no overall limit: a server that never closes keeps the exchange running
    // until abort() or the next start().
    void start(const QString &host, quint16 port, const QString &query, const ProxySettings &proxy);
    // Drops the running exchange without emitting finished().
    void abort();
    bool isRunning() const;

    // The query line as sent: characters above U+007F as "?", then CR LF.
    static QByteArray encodeQuery(const QString &query);
    // Bytes below 0x80 as ASCII, every other byte as U+FFFD.
    static QString decodeAnswer(const QByteArray &bytes);

Q_SIGNALS:
    // error is empty when the exchange went through; on a connect, proxy or write
    // failure the answer is empty and error says what happened, naming host or proxy.
    // A read error, or an answer reaching the size cap, ends the reading: what arrived
    // is the answer and error stays empty. The password never appears in error.
    void finished(const QString &answer, const QString &error);

private:
    class Private;
    Private *d;
};
