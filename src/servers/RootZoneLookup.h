#pragma once
// The lookup of a TLD's WHOIS server on its page of the root zone database: the page
// address, one GET request (asynchronous, with a time-out and a size cap), the
// decoding of the body and the marker rule that finds the server on the page.
#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QTimer;

namespace rootzone {

QString defaultBaseAddress();   // "https://www.iana.org/domains/root/db/"
// base + the TLD lower-cased + ".html"; the TLD is percent-encoded so it stays one
// path segment whatever the field holds.
QUrl pageUrl(const QString &baseAddress, const QString &tld);

// The body decoded by the charset the Content-Type header declares; UTF-8 when it
// declares none or one that is not known.
QString decodeBody(const QByteArray &body, const QByteArray &contentType);

// The first value after "<b>WHOIS Server:</b>", lower-cased and trimmed, that is
// longer than 3 characters; "" when the page has none.
QString findServer(const QString &pageText);

enum class Outcome { Failed, Updated, AlreadyUpToDate };
Outcome judge(const QString &found, const QString &before);
QString outcomeText(Outcome o);   // "Failed!", "Updated!", "Already up to date!"

} // namespace rootzone

class RootZoneLookup : public QObject {
    Q_OBJECT
public:
    explicit RootZoneLookup(QObject *parent = nullptr);
    ~RootZoneLookup() override;

    void setBaseAddress(const QString &base) { m_base = base; }
    QString baseAddress() const { return m_base; }
    // The whole request must end within this time (30 s unless set).
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }
    // Bytes of the body read at most; the rest of a larger page is not fetched.
    void setMaxBytes(qint64 n) { m_maxBytes = n; }

    // Starts the request for the TLD's page; false (and nothing happens) while one runs.
    bool start(const QString &tld);
    bool isRunning() const { return m_reply != nullptr; }
    // The page of the latest request.
    QUrl url() const { return m_url; }
    // Stops a running request without a finished() signal.
    void abort();

Q_SIGNALS:
    // ok: a page was received (whatever its status) and searched; server is "" when
    // the page names none. !ok: the request failed and error says why.
    void finished(bool ok, const QString &server, const QString &error);

private:
    void readSome();
    void replyFinished();
    void timedOut();

    QString m_base = rootzone::defaultBaseAddress();
    int m_timeoutMs = 30000;
    qint64 m_maxBytes = 4 * 1024 * 1024;
    QNetworkAccessManager *m_manager = nullptr;
    QTimer *m_timer = nullptr;
    QPointer<QNetworkReply> m_reply;
    QUrl m_url;
    QByteArray m_body;
    bool m_capped = false;
    bool m_timedOut = false;
};
