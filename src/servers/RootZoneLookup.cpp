/*
 * Finds a TLD's WHOIS server on its root zone page. start builds the address with pageUrl and
 * sends a GET. readSome gathers the body up to m_maxBytes as data arrives, and a single-shot timer
 * aborts a request that runs too long. replyFinished then decodes the body with decodeBody,
 * searches it with findServer and emits finished. m_reply marks a running request; abort and
 * replyFinished clear it before anything else. judge and outcomeText turn the result into the text
 * shown to the user.
 */
#include "servers/RootZoneLookup.h"
#include "platform/TextFile.h"
#include "servers/RegistryEdits.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <algorithm>

namespace rootzone {

QString defaultBaseAddress() { return QStringLiteral("https://www.iana.org/domains/root/db/"); }

QUrl pageUrl(const QString &baseAddress, const QString &tld)
{
    // The TLD is lower-cased and percent-encoded: "COM" gives base + "com.html", and "a/b" becomes
    // "a%2Fb", so it cannot add a path segment.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(tld.toLower()));
    return QUrl(baseAddress + segment + QStringLiteral(".html"), QUrl::StrictMode);
}

QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray charset;
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        // The parameter name matches in any letter case and needs at least one byte after
        // "charset="; the loop stops at the first such parameter.
        if (p.size() > 8 && p.left(8).toLower() == "charset=") {
            charset = p.mid(8).trimmed();
            // The first and last bytes are dropped, so a quoted "utf-8" loses both quotes.
            if (charset.size() >= 2 && (charset.startsWith('"') || charset.startsWith('\'')))
                charset = charset.mid(1, charset.size() - 2);
            break;
        }
    }
    if (!charset.isEmpty()) {
        const QByteArray lower = charset.toLower();
        if (lower == "windows-1252" || lower == "cp1252")
            return textfile::decodeWindows1252(body);
        QStringDecoder dec(charset.constData());
        // A charset name that QStringDecoder does not know falls through to UTF-8 below.
        if (dec.isValid())
            return dec.decode(body);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    return utf8.decode(body);
}

QString findServer(const QString &pageText)
{
    static const QString marker = QStringLiteral("<b>WHOIS Server:</b>");
    for (const QString &line : textfile::splitLines(pageText)) {
        const qsizetype at = line.indexOf(marker);
        if (at < 0)
            continue;
        // The value runs from the marker to the end of the line: "<b>WHOIS Server:</b>
        // Whois.Nic.Example" gives "whois.nic.example".
        const QString value = registryedits::trimmedField(line.mid(at + marker.size()).toLower());
        // A value of 3 characters or fewer is passed over, and the search goes on with the next
        // line.
        if (value.size() > 3)
            return value;
    }
    return {};
}

Outcome judge(const QString &found, const QString &before)
{
    if (found.isEmpty())
        return Outcome::Failed;
    // The comparison is exact, letter case included.
    return found == before ? Outcome::AlreadyUpToDate : Outcome::Updated;
}

QString outcomeText(Outcome o)
{
    switch (o) {
    case Outcome::Failed: return QStringLiteral("Failed!");
    case Outcome::Updated: return QStringLiteral("Updated!");
    case Outcome::AlreadyUpToDate: return QStringLiteral("Already up to date!");
    }
    // This line is reached only for a value outside the enum.
    return {};
}

} // namespace rootzone

RootZoneLookup::RootZoneLookup(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &RootZoneLookup::timedOut);
}

// Ending a running request here keeps its reply from calling into a destroyed object.
RootZoneLookup::~RootZoneLookup() { abort(); }

bool RootZoneLookup::start(const QString &tld)
{
    if (isRunning())
        return false;
    m_body.clear();
    m_capped = false;
    m_timedOut = false;
    m_url = rootzone::pageUrl(m_base, tld);
    QNetworkRequest request(m_url);
    QNetworkReply *reply = m_manager->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, &RootZoneLookup::readSome);
    connect(reply, &QNetworkReply::finished, this, &RootZoneLookup::replyFinished);
    // The timer covers the whole request, not the gaps between reads.
    m_timer->start(m_timeoutMs);
    return true;
}

void RootZoneLookup::abort()
{
    m_timer->stop();
    if (QNetworkReply *r = m_reply) {
        // m_reply is cleared and the reply disconnected before abort(), which can finish the reply
        // at once, so replyFinished is never reached and no finished() signal goes out.
        m_reply = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void RootZoneLookup::readSome()
{
    if (!m_reply || m_capped)
        return;
    // With the default cap of 4194304 bytes and 4194000 held, room is 304. Once the body is full,
    // room is 0 and read(0) takes nothing.
    const qint64 room = m_maxBytes - m_body.size();
    m_body += m_reply->read(std::max<qint64>(room, 0));
    if (m_reply->bytesAvailable() > 0) {
        // A page this large is no root zone page: search what was read, fetch no more.
        m_capped = true;
        m_reply->abort();
    }
}

void RootZoneLookup::timedOut()
{
    if (!m_reply)
        return;
    // The flag is set before abort(), because the abort runs replyFinished, which must report the
    // time-out rather than the abort error.
    m_timedOut = true;
    m_reply->abort();   // finishes the reply at once
}

void RootZoneLookup::replyFinished()
{
    QNetworkReply *r = m_reply;
    if (!r)
        return;
    // This collects bytes that came with the finish signal before the reply is let go.
    readSome();
    m_timer->stop();
    // m_reply is cleared before finished() goes out, so a listener can start the next request at
    // once.
    m_reply = nullptr;
    r->disconnect(this);
    // deleteLater keeps r usable for the attribute and header reads below.
    r->deleteLater();

    // A status code means a response arrived. A capped body is still searched, even without a
    // status code.
    const bool answered = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (m_timedOut) {
        Q_EMIT finished(false, {},
                        QStringLiteral("The server did not answer within %1 seconds.")
                            .arg(QString::number(m_timeoutMs / 1000.0)));
        return;
    }
    if (!answered && !m_capped) {
        Q_EMIT finished(false, {}, r->errorString());
        return;
    }
    // The status is not examined: an error page is searched like any other.
    const QString text = rootzone::decodeBody(m_body, r->rawHeader("Content-Type"));
    m_body.clear();
    Q_EMIT finished(true, rootzone::findServer(text), {});
}
