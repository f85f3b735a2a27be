#pragma once
// Check runs: Check All (walks the whole list, picks the entries that still need an
// answer, can be stopped) and Check Selected (the selected rows, whatever their
// status). A small state machine (idle, waiting for the delay, querying) driven by
// a timer and the checker's finished(); nothing blocks and no event loop nests.
// Only one run at a time: a request to start another while one is in progress is
// ignored, but the Check All button still stops a Check All run.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class DomainList;
class DomainChecker;
class IniFile;
class Prompts;

class CheckRun : public QObject {
    Q_OBJECT
public:
    struct Context {
        DomainList &list;
        DomainChecker &checker;
        Prompts &prompts;
        std::function<qint64()> delay;               // seconds, read at the start of every run
        std::function<bool()> displayErrors;          // "Display Errors" checked
        std::function<bool()> hasSelection;           // some row selected
        std::function<bool(qsizetype)> isSelected;    // that row selected now
    };
    enum class State { Idle, Waiting, Querying };
    // Calls wake once ms milliseconds have passed. Tests put their own clock here.
    using Scheduler = std::function<void(qint64 ms, std::function<void()> wake)>;

    explicit CheckRun(Context ctx, QObject *parent = nullptr);
    ~CheckRun() override;

    void setScheduler(Scheduler s) { m_scheduler = std::move(s); }

    // The delay as the settings file holds it: "Settings"/"Delay", anything that is not
    // a number counts as 0.
    static qint64 readDelay(const IniFile &settings);

    // ToolButton1Click: the "Check All" button and menu entry. Idle: starts a Check All
    // run. During a Check All run: the stop request (the entry in progress, or the one
    // waited for, is still checked; then the run ends without a beep, unless that
    // entry was the last row).
    void ToolButton1Click();
    // CheckSelected1Click: checks the selected rows; with no selection it acts as the
    // Check All button.
    void CheckSelected1Click();
    // Closing: drops the run at once; the entry in progress keeps its old status.
    void abort();

    // The run flag: "Stop Checking" shows while it is set.
    bool isRunning() const { return m_running; }
    // A run of either kind is still in progress (a stopped Check All run finishes its
    // last entry first).
    bool isBusy() const { return m_state != State::Idle; }
    State state() const { return m_state; }

    static QString checkAllCaption() { return QStringLiteral("Check All"); }
    static QString stopCaption() { return QStringLiteral("Stop Checking"); }

Q_SIGNALS:
    void runningChanged(bool running);   // caption "Stop Checking" / "Check All"
    void busyChanged(bool busy);
    void activityText(const QString &text);   // status bar panel 0
    void beep();
    void runFinished();

private:
    enum class Kind { CheckAll, Selected };
    void begin(Kind kind);
    void step();
    void startCheck();
    void checkerFinished();
    void endRun(bool completed);
    void setRunning(bool r);
    void setState(State s);

    Context m_ctx;
    Scheduler m_scheduler;
    State m_state = State::Idle;
    Kind m_kind = Kind::CheckAll;
    bool m_running = false;
    qint64 m_delay = 0;
    qsizetype m_index = 0;
    qsizetype m_handled = 0;     // selected rows checked so far in this walk
    QString m_current;           // FDomain of the entry being checked
    QStringList m_errors;
    quint64 m_generation = 0;    // bumps on abort so a late wake-up is ignored
};
