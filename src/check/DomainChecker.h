#pragma once
// Check: decides the status of one entry of the domain list by one WHOIS query.
// Asynchronous: check(row) returns at once, finished() follows (always through the
// event loop, never from inside check()). The entry keeps its identity while it is
// checked: the result goes to the entry with the serial it had when the check
// began, wherever that entry stands by then, and is dropped when it was deleted.
#include "platform/WhoisExchange.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class DomainList;
class ServerRegistry;
class Prompts;

class DomainChecker : public QObject {
    Q_OBJECT
public:
    // What the owner (the main window, the command-line tool) lends the checker;
    // everything must outlive it.
    struct Context {
        DomainList &list;
        ServerRegistry &registry;
        const QStringList &troubledTlds;   // the troubled TLD list, one key a line
        Prompts &prompts;
        std::function<ProxySettings()> proxy;   // read before every query
        std::function<bool()> displayErrors;    // "Display Errors" checked
    };

    explicit DomainChecker(Context ctx, QObject *parent = nullptr);
    ~DomainChecker() override;

    void setPort(quint16 port) { m_port = port; }        // 43 by default
    quint16 port() const { return m_port; }
    void setDotsInterval(int ms) { TimerNokta.setInterval(ms); }   // 1 s by default
    WhoisExchange &exchange() { return m_exchange; }

    // Check(indexno). Ignored (returns false) while a check is in progress.
    virtual bool check(qsizetype row);
    // Drops the check in progress: nothing is written, finished() does not come.
    void abort();
    bool isBusy() const { return m_busy; }

    // The text of an error that kept the check from running ("" when it ran).
    const QString &lastError() const { return m_lastError; }
    // The activity text (status bar panel 0) as last announced.
    const QString &activity() const { return m_activity; }

Q_SIGNALS:
    void activityText(const QString &text);   // status bar panel 0
    void rowChanged(qsizetype row);           // refresh that row
    void countersChanged();                   // ListViewDegisti
    void finished();

protected:
    // Ends the check (error: what kept it from running); finished() is emitted from
    // the event loop.
    void finishLater(const QString &error = {});

private:
    void setActivity(const QString &text);
    void exchangeFinished(const QString &answer, const QString &error);
    void stopDots();

    Context m_ctx;
    WhoisExchange m_exchange;
    QTimer TimerNokta;   // appends "." to the activity text every second
    quint16 m_port = 43;
    bool m_busy = false;
    quint64 m_generation = 0;   // bumps on abort so late events are ignored
    QString m_lastError;
    QString m_activity;

    // The check in progress.
    struct Pending {
        quint32 serial = 0;
        qsizetype row = -1;       // where the entry stood; a hint for finding it again
        QString query;            // the name as sent (ASCII form)
        QString host;
        QString availability;
    } m_pending;
};
