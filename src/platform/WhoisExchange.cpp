/*
 * Runs one WHOIS exchange as a chain of Qt callbacks on Private. start chooses direct or proxy
 * and, for SOCKS 4 with a name, resolves it first. connectSocket opens the socket. connected
 * either sends the query or drives a SocksHandshake. readyRead feeds proxy replies to the
 * handshake, then collects the answer until close, error or the size cap. Every ending goes
 * through finish, which tears down the socket, timers and lookup and emits finished later through
 * a queued call. A generation counter, bumped by each start and abort, lets late lookup and queued
 * callbacks recognise a replaced exchange; phase checks drop signals that no longer apply.
 */
#include "platform/WhoisExchange.h"

#include "platform/SocksHandshake.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace {

QString hostAndPort(const QString &host, quint16 port)
{
    // "::1" with port 43 gives "[::1]:43"; a name gives "name:43".
    if (host.contains(u':'))   // an IPv6 literal
        return u'[' + host + QStringLiteral("]:") + QString::number(port);
    return host + u':' + QString::number(port);
}

bool isIPv4Literal(const QString &host)
{
    QHostAddress a;
    // A name fails setAddress, and an IPv6 literal fails the protocol test, so both count as not
    // IPv4.
    return a.setAddress(host) && a.protocol() == QAbstractSocket::IPv4Protocol;
}

} // namespace

class WhoisExchange::Private {
public:
    enum class Phase { Idle, Resolving, Connecting, Handshake, Reading, Finishing };

    explicit Private(WhoisExchange *q) : q(q) {}

    WhoisExchange *q;
    // connectTimeout covers resolving and the TCP connect together. readTimeout applies to each
    // SOCKS reply only; reading the answer has no time limit.
    int connectTimeout = 5000;
    int readTimeout = 5000;
    qint64 maxAnswerBytes = 4 * 1024 * 1024;

    Phase phase = Phase::Idle;
    quint64 generation = 0;   // bumps on every start and abort; stale callbacks compare it
    QString host;
    quint16 port = 43;
    QByteArray queryLine;
    // Counts only bytes written while Reading, so socketError can tell whether the whole query
    // line went out.
    qint64 queryBytesWritten = 0;
    ProxySettings proxy;
    bool viaProxy = false;
    // Stays 0 except when SOCKS 4 needs the server's name resolved here.
    quint32 resolvedIPv4 = 0;
    // -1 means no lookup is pending; teardown aborts one that is.
    int lookupId = -1;

    QTcpSocket *socket = nullptr;
    QTimer connectTimer;
    QTimer readTimer;
    std::optional<SocksHandshake> handshake;
    QByteArray answer;

    QString target() const { return hostAndPort(host, port); }
    QString proxyName() const { return hostAndPort(proxy.host, proxy.port); }
    SocksHandshake::Version socksVersion() const
    {
        switch (proxy.kind) {
        case ProxySettings::Kind::Socks4: return SocksHandshake::Version::Socks4;
        case ProxySettings::Kind::Socks4A: return SocksHandshake::Version::Socks4A;
        default: break;
        }
        return SocksHandshake::Version::Socks5;
    }
    QString proxyLabel() const
    {
        return SocksHandshake::versionName(socksVersion()) + QStringLiteral(" proxy ") + proxyName();
    }

    void start();
    void lookedUp(const QHostInfo &info);
    void connectSocket(const QString &toHost, quint16 toPort);
    void connected();
    void readyRead();
    void socketError(QAbstractSocket::SocketError error);
    void closed();
    void connectTimedOut();
    void readTimedOut();
    void sendQuery();
    void takeAnswerBytes(const QByteArray &bytes);
    void finish(const QString &error);
    void teardown();
};

void WhoisExchange::Private::start()
{
    viaProxy = proxy.enabled && proxy.kind != ProxySettings::Kind::None;
    if (viaProxy && proxy.host.trimmed().isEmpty()) {
        finish(QStringLiteral("No SOCKS proxy host is set"));
        return;
    }
    // Started once for both resolving and connecting; connected stops it.
    connectTimer.start(connectTimeout);
    if (viaProxy && proxy.kind == ProxySettings::Kind::Socks4 && !isIPv4Literal(host)) {
        // SOCKS 4 carries only an IPv4 address: resolve the server's name here.
        phase = Phase::Resolving;
        const quint64 gen = generation;
        // The generation check drops a result that belongs to an exchange replaced by start or
        // abort in the meantime.
        lookupId = QHostInfo::lookupHost(host, q, [this, gen](const QHostInfo &info) {
            if (gen == generation && phase == Phase::Resolving)
                lookedUp(info);
        });
        return;
    }
    if (viaProxy)
        connectSocket(proxy.host, proxy.port);
    else
        connectSocket(host, port);
}

void WhoisExchange::Private::lookedUp(const QHostInfo &info)
{
    lookupId = -1;
    // The first IPv4 address is used and any IPv6 addresses are skipped, since SOCKS 4 carries
    // only IPv4.
    const QList<QHostAddress> addresses = info.addresses();
    for (const QHostAddress &a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            resolvedIPv4 = a.toIPv4Address();
            connectSocket(proxy.host, proxy.port);
            return;
        }
    }
    // A name that resolved to addresses, none of them IPv4, gets its own message, apart from a
    // name that did not resolve at all.
    if (info.error() == QHostInfo::NoError && !addresses.isEmpty())
        finish(QStringLiteral("Host not found: %1 (no IPv4 address, which SOCKS 4 needs)").arg(host));
    else
        finish(QStringLiteral("Host not found: %1").arg(host));
}

void WhoisExchange::Private::connectSocket(const QString &toHost, quint16 toPort)
{
    phase = Phase::Connecting;
    // Each exchange gets a new socket parented to q; teardown deletes it later.
    socket = new QTcpSocket(q);
    // Only our own SOCKS client decides the path; no application-wide proxy.
    socket->setProxy(QNetworkProxy::NoProxy);
    QObject::connect(socket, &QTcpSocket::connected, q, [this] { connected(); });
    QObject::connect(socket, &QTcpSocket::readyRead, q, [this] { readyRead(); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, q,
                     [this](QAbstractSocket::SocketError e) { socketError(e); });
    QObject::connect(socket, &QTcpSocket::disconnected, q, [this] { closed(); });
    // Bytes written during the handshake are not counted. sendQuery switches to Reading before it
    // writes, so only the query line adds up here.
    QObject::connect(socket, &QTcpSocket::bytesWritten, q, [this](qint64 n) {
        if (phase == Phase::Reading)
            queryBytesWritten += n;
    });
    socket->connectToHost(toHost, toPort);
}

void WhoisExchange::Private::connected()
{
    // A late connected signal from an exchange that has already ended is ignored.
    if (phase != Phase::Connecting)
        return;
    connectTimer.stop();
    if (!viaProxy) {
        sendQuery();
        return;
    }
    SocksHandshake::Target t;
    t.version = socksVersion();
    t.proxyName = proxyName();
    t.host = host;
    t.ipv4 = resolvedIPv4;
    t.port = port;
    t.authentication = proxy.authentication;
    // User name and password are passed to the handshake only when authentication is checked.
    if (proxy.authentication) {
        t.username = proxy.username;
        t.password = proxy.password;
    }
    handshake.emplace(t);
    phase = Phase::Handshake;
    const QByteArray out = handshake->start();
    // start can fail without producing any bytes, such as for a name too long for the protocol;
    // nothing is written then.
    if (handshake->state() == SocksHandshake::State::Failed) {
        finish(handshake->error());
        return;
    }
    socket->write(out);
    readTimer.start(readTimeout);
}

void WhoisExchange::Private::readyRead()
{
    if (phase == Phase::Handshake) {
        // All buffered bytes go to the handshake, which keeps partial replies itself and returns
        // the next request, if any.
        const QByteArray out = handshake->receive(socket->readAll());
        switch (handshake->state()) {
        case SocksHandshake::State::Failed:
            finish(handshake->error());
            return;
        case SocksHandshake::State::Done: {
            readTimer.stop();
            // The proxy's final reply may arrive in the same chunk as the server's first bytes.
            // These are saved before the reset and fed in after sendQuery, because takeAnswerBytes
            // ignores bytes outside Reading and sendQuery clears answer.
            const QByteArray early = handshake->leftover();
            handshake.reset();
            sendQuery();
            takeAnswerBytes(early);
            return;
        }
        default:
            break;
        }
        if (!out.isEmpty()) {
            socket->write(out);
            readTimer.start(readTimeout);   // one time-out per reply
        }
        return;
    }
    if (phase == Phase::Reading) {
        // Reads at most the room left; qMax keeps the length from going negative. With a 4 MiB
        // cap, 10 bytes free and 100 waiting, 10 are read and the cap ends the exchange.
        const qint64 room = maxAnswerBytes - answer.size();
        takeAnswerBytes(socket->read(qMax<qint64>(room, 0)));
    }
}

void WhoisExchange::Private::takeAnswerBytes(const QByteArray &bytes)
{
    if (phase != Phase::Reading)
        return;
    // left() trims the bytes to the cap. finish with an empty error then decodes answer as the
    // result.
    answer.append(bytes.left(maxAnswerBytes - answer.size()));
    // Past the cap reading ends: a hostile server cannot fill the memory.
    if (answer.size() >= maxAnswerBytes)
        finish(QString());
}

void WhoisExchange::Private::sendQuery()
{
    phase = Phase::Reading;
    queryBytesWritten = 0;
    answer.clear();
    socket->write(queryLine);
}

void WhoisExchange::Private::socketError(QAbstractSocket::SocketError error)
{
    // After teardown, socket is null, and a signal that still arrives here does nothing.
    if (!socket)
        return;
    switch (phase) {
    case Phase::Connecting: {
        if (error == QAbstractSocket::HostNotFoundError) {
            finish(viaProxy ? QStringLiteral("Host not found: %1 (the SOCKS proxy)").arg(proxy.host)
                            : QStringLiteral("Host not found: %1").arg(host));
        } else if (viaProxy) {
            finish(QStringLiteral("Could not connect to SOCKS proxy %1: %2").arg(proxyName(), socket->errorString()));
        } else {
            finish(QStringLiteral("Could not connect to %1: %2").arg(target(), socket->errorString()));
        }
        return;
    }
    case Phase::Handshake:
        if (error == QAbstractSocket::RemoteHostClosedError)
            finish(proxyLabel() + QStringLiteral(" closed the connection during the handshake"));
        else
            finish(proxyLabel() + QStringLiteral(": ") + socket->errorString());
        return;
    case Phase::Reading:
        // If the query line did not fully leave and bytes are still queued, the failure is a send
        // failure and gets an error text. Otherwise the error only ends the reading.
        if (queryBytesWritten < queryLine.size() && socket->bytesToWrite() > 0) {
            finish(QStringLiteral("Could not send the query to %1: %2").arg(target(), socket->errorString()));
            return;
        }
        // A read error ends the reading; what arrived is the answer.
        readyRead();
        if (phase == Phase::Reading)
            finish(QString());
        return;
    default:
        return;
    }
}

void WhoisExchange::Private::closed()
{
    // In Reading, the server closing the connection is the normal end of the answer.
    if (phase == Phase::Reading) {
        readyRead();
        if (phase == Phase::Reading)
            finish(QString());
    } else if (phase == Phase::Handshake) {
        finish(proxyLabel() + QStringLiteral(" closed the connection during the handshake"));
    } else if (phase == Phase::Connecting) {
        finish(QStringLiteral("Could not connect to %1").arg(viaProxy ? QStringLiteral("SOCKS proxy ") + proxyName() : target()));
    }
}

void WhoisExchange::Private::connectTimedOut()
{
    // While Resolving, the lookup is for the WHOIS server's name, so the message names the target
    // rather than the proxy. Other phases ignore the timer.
    if (phase == Phase::Resolving || (phase == Phase::Connecting && !viaProxy))
        finish(QStringLiteral("Connection to %1 timed out").arg(target()));
    else if (phase == Phase::Connecting)
        finish(QStringLiteral("Connection to SOCKS proxy %1 timed out").arg(proxyName()));
}

void WhoisExchange::Private::readTimedOut()
{
    if (phase == Phase::Handshake)
        finish(proxyLabel() + QStringLiteral(" did not reply in time"));
}

void WhoisExchange::Private::teardown()
{
    connectTimer.stop();
    readTimer.stop();
    // The pending lookup is aborted so its callback does not run for an exchange that has ended.
    if (lookupId >= 0) {
        QHostInfo::abortHostLookup(lookupId);
        lookupId = -1;
    }
    handshake.reset();
    if (socket) {
        QTcpSocket *s = socket;
        socket = nullptr;
        // Cuts the socket's connections to q first, so abort() cannot call back into closed() or
        // socketError() while tearing down.
        s->disconnect(q);
        s->abort();
        // Later: we may be inside one of its signals.
        s->deleteLater();
    }
}

void WhoisExchange::Private::finish(const QString &error)
{
    // The answer is decoded only on success; on an error the reported answer is empty.
    const QString text = error.isEmpty() ? WhoisExchange::decodeAnswer(answer) : QString();
    answer.clear();
    teardown();
    // Finishing keeps isRunning() true until the queued emit, and makes every phase-checked socket
    // or timer callback ignore late signals.
    phase = Phase::Finishing;
    // Reported from the event loop, never from inside start() or a socket signal,
    // so a receiver may start the next exchange or delete this object.
    const quint64 gen = generation;
    // Dropped if abort or start bumped the generation before the event loop ran it.
    QMetaObject::invokeMethod(q, [this, gen, text, error] {
        if (gen != generation || phase != Phase::Finishing)
            return;
        phase = Phase::Idle;
        Q_EMIT q->finished(text, error);
    }, Qt::QueuedConnection);
}

WhoisExchange::WhoisExchange(QObject *parent)
    : QObject(parent), d(new Private(this))
{
    // Both timers are single-shot: one connect time-out per exchange, and readyRead restarts the
    // read timer for each SOCKS reply.
    d->connectTimer.setSingleShot(true);
    d->readTimer.setSingleShot(true);
    connect(&d->connectTimer, &QTimer::timeout, this, [this] { d->connectTimedOut(); });
    connect(&d->readTimer, &QTimer::timeout, this, [this] { d->readTimedOut(); });
}

WhoisExchange::~WhoisExchange()
{
    // Teardown runs before d is deleted so no timer, lookup or socket callback can reach a freed
    // Private.
    d->teardown();
    delete d;
}

void WhoisExchange::setConnectTimeout(int ms) { d->connectTimeout = ms; }
void WhoisExchange::setReadTimeout(int ms) { d->readTimeout = ms; }
// The cap is at least 1 byte, so a zero or negative value cannot end every exchange before any
// byte is kept.
void WhoisExchange::setMaxAnswerBytes(qint64 bytes) { d->maxAnswerBytes = qMax<qint64>(bytes, 1); }

void WhoisExchange::start(const QString &host, quint16 port, const QString &query, const ProxySettings &proxy)
{
    // abort bumps the generation, so the old exchange's pending lookup result or queued finished
    // is dropped.
    abort();
    d->host = host;
    d->port = port;
    d->queryLine = encodeQuery(query);
    d->proxy = proxy;
    d->resolvedIPv4 = 0;
    d->answer.clear();
    d->start();
}

void WhoisExchange::abort()
{
    ++d->generation;
    d->teardown();
    d->answer.clear();
    d->phase = Private::Phase::Idle;
}

bool WhoisExchange::isRunning() const
{
    return d->phase != Private::Phase::Idle;
}

// "é.com" is sent as "?.com\r\n". A character outside the BMP, two UTF-16 units, also becomes a
// single "?".
QByteArray WhoisExchange::encodeQuery(const QString &query)
{
    QByteArray out;
    out.reserve(query.size() + 2);
    for (qsizetype i = 0; i < query.size(); ++i) {
        const QChar c = query.at(i);
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        // One "?" per character, also for one outside the BMP (two UTF-16 units).
        if (c.isHighSurrogate() && i + 1 < query.size() && query.at(i + 1).isLowSurrogate())
            ++i;
        out.append('?');
    }
    out.append("\r\n");
    return out;
}

QString WhoisExchange::decodeAnswer(const QByteArray &bytes)
{
    // One QChar per byte: bytes 0x41 0xC3 0xA9 become "A" followed by two U+FFFD.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    const char *src = bytes.constData();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(src[i]);
        dst[i] = b < 0x80 ? QChar(b) : QChar(QChar::ReplacementCharacter);
    }
    return out;
}
