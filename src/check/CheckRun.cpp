/*
 * Runs Check All and Check Selected walks over the domain list one entry at a time. begin resets
 * the counters, and step finds the next row to check, either starting it at once or scheduling it
 * after the delay. When the checker emits finished, checkerFinished records any error and calls
 * step again, and endRun reports the results. m_generation, together with the state checks, makes
 * late timer wakes and queued calls do nothing after abort.
 */
#include "check/CheckRun.h"

#include "app/DomainList.h"
#include "check/DomainChecker.h"
#include "platform/AppIdentity.h"
#include "platform/IniFile.h"
#include "platform/Prompts.h"

#include <QTimer>
#include <climits>

CheckRun::CheckRun(Context ctx, QObject *parent) : QObject(parent), m_ctx(std::move(ctx))
{
    m_scheduler = [this](qint64 ms, std::function<void()> wake) {
        // QTimer takes an int, so the delay is clamped; the largest delay, 999999 s, is
        // 999,999,000 ms, which still fits.
        QTimer::singleShot(static_cast<int>(std::min<qint64>(ms, INT_MAX)), this, std::move(wake));
    };
    connect(&m_ctx.checker, &DomainChecker::finished, this, &CheckRun::checkerFinished);
}

CheckRun::~CheckRun() = default;

qint64 CheckRun::readDelay(const IniFile &settings)
{
    return settings.readInteger(QStringLiteral("Settings"), QStringLiteral("Delay"), 0);
}

void CheckRun::setRunning(bool r)
{
    if (m_running == r)
        return;
    m_running = r;
    Q_EMIT runningChanged(r);
}

void CheckRun::setState(State s)
{
    // busyChanged fires only when the state moves between Idle and non-Idle; a change from Waiting
    // to Querying stays silent.
    const bool wasBusy = isBusy();
    m_state = s;
    if (wasBusy != isBusy())
        Q_EMIT busyChanged(isBusy());
}

void CheckRun::ToolButton1Click()
{
    if (m_running) {
        setRunning(false);   // the walk notices before its next entry
        return;
    }
    if (isBusy())
        return;   // one run at a time
    begin(Kind::CheckAll);
}

void CheckRun::CheckSelected1Click()
{
    // A missing callback counts as no selection.
    if (!m_ctx.hasSelection || !m_ctx.hasSelection()) {
        ToolButton1Click();
        return;
    }
    if (isBusy())
        return;
    begin(Kind::Selected);
}

void CheckRun::begin(Kind kind)
{
    m_kind = kind;
    // The delay is read once per run, and a negative value counts as no delay.
    m_delay = m_ctx.delay ? std::max<qint64>(m_ctx.delay(), 0) : 0;
    m_index = 0;
    m_handled = 0;
    m_errors.clear();
    // Only Check All raises the run flag, so only Check All can be stopped with the button.
    if (kind == Kind::CheckAll) {
        setRunning(true);
        if (m_ctx.list.empty()) {
            m_ctx.prompts.information(appidentity::applicationTitle(),
                                      QStringLiteral("Please insert some domain names first."));
            setRunning(false);
            Q_EMIT runFinished();
            return;
        }
    }
    setState(State::Querying);
    step();
}

void CheckRun::step()
{
    const DomainList &list = m_ctx.list;
    for (;;) {
        // The length is read afresh: entries appended during the run are reached.
        // It is tested before the stop flag: a stop that comes while the last row is
        // checked still ends the walk with the beep and the summary.
        if (m_index >= list.size()) {
            endRun(true);
            return;
        }
        if (m_kind == Kind::CheckAll && !m_running) {
            endRun(false);
            return;
        }
        bool delayFirst = false;
        if (m_kind == Kind::CheckAll) {
            const Status s = list[m_index].FStatus;
            // Entries already answered are skipped, so a repeated Check All retries only these
            // four statuses.
            const bool eligible = s == Status::NotChecked || s == Status::UnknownTLD
                || s == Status::BadResponse || s == Status::TryAgainLater;
            if (!eligible) {
                ++m_index;
                continue;
            }
            // The first eligible row waits only when it is not row 0; for example, if rows 0 and 1
            // are skipped, row 2 still waits first.
            delayFirst = m_index > 0 && m_delay > 0;
        } else {
            if (!m_ctx.isSelected || !m_ctx.isSelected(m_index)) {
                ++m_index;
                continue;
            }
            // Check Selected counts rows actually handled, so its first selected row never waits.
            delayFirst = m_handled > 0 && m_delay > 0;
        }
        if (!delayFirst) {
            startCheck();
            return;
        }
        // The wait does not look at the run flag: a stop during it still lets this
        // entry be checked.
        Q_EMIT activityText(QStringLiteral("Delay (%1 seconds)...").arg(m_delay));
        setState(State::Waiting);
        // The captured generation lets abort, which bumps it, make this wake-up return.
        const quint64 gen = m_generation;
        m_scheduler(m_delay * 1000, [this, gen] {
            if (gen != m_generation || m_state != State::Waiting)
                return;
            Q_EMIT activityText(QString());
            // Rows may have been deleted while we waited.
            if (m_index >= m_ctx.list.size()) {
                step();
                return;
            }
            startCheck();
        });
        return;
    }
}

void CheckRun::startCheck()
{
    setState(State::Querying);
    m_current = m_ctx.list[m_index].FDomain;
    // check is given the row index; a false return means the checker did not start.
    if (!m_ctx.checker.check(m_index)) {
        // The checker is taken by someone else: report it and go on with the next row.
        m_errors.append(m_current + QStringLiteral(": the checker is busy"));
        ++m_index;
        const quint64 gen = m_generation;
        // The walk goes on from the event loop, not inside startCheck, and only if no abort or
        // other state change has come in meanwhile.
        QMetaObject::invokeMethod(this, [this, gen] {
            if (gen == m_generation && m_state == State::Querying)
                step();
        }, Qt::QueuedConnection);
    }
}

void CheckRun::checkerFinished()
{
    // A finished signal that arrives after abort, or while waiting, is ignored.
    if (m_state != State::Querying)
        return;
    const QString error = m_ctx.checker.lastError();
    if (!error.isEmpty()) {
        Q_EMIT activityText(QString());
        // Check All collects errors for one summary at the end; Check Selected shows each error as
        // it comes.
        if (m_kind == Kind::CheckAll)
            m_errors.append(m_current + QStringLiteral(": ") + error);
        else
            m_ctx.prompts.information(appidentity::applicationTitle(),
                                      QStringLiteral("Exception message = ") + error);
    }
    ++m_index;
    ++m_handled;
    step();
}

void CheckRun::endRun(bool completed)
{
    // A stopped run and a Check Selected run end without a beep or summary.
    if (m_kind == Kind::CheckAll && completed) {
        Q_EMIT beep();
        if (!m_errors.isEmpty() && m_ctx.displayErrors && m_ctx.displayErrors()) {
            QString text = m_errors.size() == 1
                ? QStringLiteral("Finished with 1 error.")
                : QStringLiteral("Finished with %1 errors.").arg(m_errors.size());
            text += QStringLiteral("\r\r");
            for (const QString &line : std::as_const(m_errors))
                text += line + QStringLiteral("\r\n");
            m_ctx.prompts.warning(QStringLiteral("WARNING"), text);
        }
    }
    m_errors.clear();
    if (m_kind == Kind::CheckAll)
        setRunning(false);
    setState(State::Idle);
    Q_EMIT runFinished();
}

void CheckRun::abort()
{
    ++m_generation;
    if (isBusy())
        m_ctx.checker.abort();
    // Busy is tested before setState(Idle), so the cleared status text and runFinished go out only
    // when a run was really dropped.
    const bool wasBusy = isBusy();
    m_errors.clear();
    setRunning(false);
    setState(State::Idle);
    if (wasBusy) {
        Q_EMIT activityText(QString());
        Q_EMIT runFinished();
    }
}
