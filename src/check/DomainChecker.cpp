/*
 * Checks one list entry at a time. check validates the name, finds the WHOIS server in the
 * registry and starts the exchange; exchangeFinished then classifies the answer, stores the status
 * and expiry on the entry and emits rowChanged and countersChanged. Every path, including a bad
 * row, an invalid name and an unknown TLD, ends through finishLater, which emits finished() from
 * the event loop. m_busy spans from check() to that emission, and m_generation lets abort cancel
 * both a late answer and a queued finished().
 */
#include "check/DomainChecker.h"

#include "app/DomainList.h"
#include "app/NameRules.h"
#include "check/Classify.h"
#include "platform/AppIdentity.h"
#include "platform/AsciiForm.h"
#include "platform/Prompts.h"
#include "servers/ServerRegistry.h"
#include "tools/ReferenceLists.h"

namespace {
// Separates lines in the prompt messages.
constexpr QChar CR = u'\r';
}

DomainChecker::DomainChecker(Context ctx, QObject *parent)
    : QObject(parent), m_ctx(std::move(ctx)), m_exchange(this)
{
    TimerNokta.setInterval(1000);
    // Each tick appends one '.', so "Checking name..." grows every second until stopDots.
    connect(&TimerNokta, &QTimer::timeout, this, [this] { setActivity(m_activity + u'.'); });
    connect(&m_exchange, &WhoisExchange::finished, this, &DomainChecker::exchangeFinished);
}

DomainChecker::~DomainChecker() = default;

void DomainChecker::setActivity(const QString &text)
{
    m_activity = text;
    Q_EMIT activityText(text);
}

void DomainChecker::stopDots()
{
    TimerNokta.stop();
}

void DomainChecker::finishLater(const QString &error)
{
    m_lastError = error;
    // m_busy stays true until the queued call runs, so a check() made before finished() is still
    // refused.
    m_busy = true;
    const quint64 gen = m_generation;
    // Through the event loop: a run that starts the next check from finished() must
    // not recurse once per entry.
    QMetaObject::invokeMethod(this, [this, gen] {
        // A call queued before an abort carries an older generation and does nothing.
        if (gen != m_generation || !m_busy)
            return;
        m_busy = false;
        Q_EMIT finished();
    }, Qt::QueuedConnection);
}

bool DomainChecker::check(qsizetype row)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_lastError.clear();
    DomainList &list = m_ctx.list;
    if (row < 0 || row >= list.size()) {
        // A bad row still ends through finished(), with the reason left in lastError.
        finishLater(QStringLiteral("List index out of bounds (%1)").arg(row));
        return true;
    }
    const TMyRecord &e = list[row];
    const QString domain = e.FDomain;
    const QString trimmed = classify::trimControls(domain);

    // A name that is empty after trimming skips validation and goes on to the registry lookup.
    if (!trimmed.isEmpty()) {
        const QString errors = ValidateDomainName(toAsciiForm(trimmed));
        if (!errors.isEmpty()) {
            if (m_ctx.displayErrors && m_ctx.displayErrors())
                m_ctx.prompts.information(appidentity::applicationTitle(),
                                          u'\'' + domain + QStringLiteral("' is an invalid domain name.") + CR + errors);
            // An invalid name ends with no status change and no rowChanged.
            finishLater();
            return true;
        }
    }

    setActivity(QStringLiteral("Checking ") + trimmed + QStringLiteral("..."));
    TimerNokta.start();

    m_exchange.abort();
    // The first matching registry entry gives the server and the availability text; the proxy is
    // read only when an entry matches.
    const qsizetype match = m_ctx.registry.firstMatch(domain);
    QString host;
    ProxySettings proxy;
    QString availability;
    if (match >= 0) {
        const RegistryEntry &r = m_ctx.registry.at(match);
        if (m_ctx.proxy)
            proxy = m_ctx.proxy();
        host = r.server;
        availability = r.availability;
    }

    if (host.isEmpty()) {
        setActivity(QString());
        // "Unknown TLD" is stored without a counter change; the panels still refresh.
        list[row].FStatus = Status::UnknownTLD;
        Q_EMIT rowChanged(row);
        Q_EMIT countersChanged();
        stopDots();
        finishLater();
        return true;
    }

    m_pending = Pending{e.FSerial, row, toAsciiForm(domain), host, availability};
    m_exchange.start(host, m_port, m_pending.query, proxy);
    return true;
}

void DomainChecker::exchangeFinished(const QString &answer, const QString &error)
{
    // An answer arriving after abort, when m_busy is false, is dropped.
    if (!m_busy)
        return;
    const Pending p = m_pending;
    if (!error.isEmpty() && m_ctx.displayErrors && m_ctx.displayErrors())
        m_ctx.prompts.error(QStringLiteral("ERROR"), QStringLiteral("Domain Name: ") + p.query + CR
                                                         + QStringLiteral("Server: ") + p.host + CR + CR + error);

    DomainList &list = m_ctx.list;
    // The list may have been sorted or cut while the query waited (and while the box
    // above was open): find the entry again by its serial.
    const qsizetype row = list.rowOfSerial(p.serial, p.row);
    if (row < 0) {
        setActivity(QString());
        stopDots();
        finishLater();
        return;
    }
    TMyRecord &e = list[row];
    // scanAnswer receives the current expiry and returns the one to store.
    const classify::ScannedAnswer scanned = classify::scanAnswer(answer, e.FExpiry);
    e.FExpiry = scanned.expiry;
    const bool troubled = IsTroubledTLD(m_ctx.troubledTlds, GetDomainTLD(p.query));
    const classify::Verdict v = classify::classifyAnswer(p.availability, scanned.joined, troubled);
    // The status it has now: that is the one the counters hold.
    const Status old = e.FStatus;
    e.FStatus = v.status;
    if (v.countChange)
        list.CountStatusChange(old, v.status);

    Q_EMIT rowChanged(row);
    setActivity(QString());
    Q_EMIT countersChanged();
    stopDots();
    finishLater();
}

void DomainChecker::abort()
{
    // Bumping the generation turns any finished() already queued by finishLater into a no-op.
    ++m_generation;
    m_exchange.abort();
    stopDots();
    m_busy = false;
    m_lastError.clear();
}
