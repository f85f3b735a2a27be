/*
 * Runs a real SOCKS program as a child process on a loopback port it picks, and stops it by pid.
 * The factories check that the executable exists, set m_installed, and give launch() a callback
 * that builds the command line for a given port (Dante's also writes its config into the temporary
 * folder). launch() polls the port until the daemon accepts, recording why an attempt failed in
 * m_problem. stop() and the destructor end the process.
 */
#include "support/SocksDaemons.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

namespace {

const QString dantePath = QStringLiteral("/usr/sbin/danted");
const QString microsocksPath = QStringLiteral("/usr/bin/microsocks");

// Binds port 0 to learn a free port and releases it when probe goes out of scope; returns 0 if
// listening fails.
quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool accepts(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    // A connect that succeeds within 200 ms counts as the daemon listening.
    const bool ok = s.waitForConnected(200);
    s.abort();
    return ok;
}

} // namespace

std::unique_ptr<SocksDaemon> SocksDaemon::dante()
{
    std::unique_ptr<SocksDaemon> d(new SocksDaemon);
    if (!QFileInfo(dantePath).isExecutable()) {
        d->m_problem = QStringLiteral("%1 is not installed (Debian package dante-server)").arg(dantePath);
        return d;
    }
    d->m_installed = true;
    const QString config = d->m_dir.filePath(QStringLiteral("danted.conf"));
    // The callback runs on each attempt, so the config is rewritten for each new port.
    d->launch(dantePath, [config](quint16 port) {
        QByteArray text = "logoutput: stderr\n"
                          "internal: 127.0.0.1 port = " + QByteArray::number(port) + "\n"
                          "external: 127.0.0.1\n"
                          "clientmethod: none\n"
                          "socksmethod: none\n";
        // Only when running as root is Dante given the user settings.
        if (::geteuid() == 0)
            text += "user.privileged: root\nuser.unprivileged: nobody\n";
        text += "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
                "client block {\n  from: 0.0.0.0/0 to: 0.0.0.0/0\n}\n"
                "socks pass {\n  from: 127.0.0.0/8 to: 127.0.0.0/8\n  command: connect\n  protocol: tcp\n}\n"
                "socks block {\n  from: 0.0.0.0/0 to: 0.0.0.0/0\n}\n";
        QFile f(config);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text);
        return QStringList{QStringLiteral("-f"), config};
    });
    return d;
}

std::unique_ptr<SocksDaemon> SocksDaemon::microsocks(const QString &user, const QString &password)
{
    std::unique_ptr<SocksDaemon> d(new SocksDaemon);
    if (!QFileInfo(microsocksPath).isExecutable()) {
        d->m_problem = QStringLiteral("%1 is not installed (Debian package microsocks)").arg(microsocksPath);
        return d;
    }
    d->m_installed = true;
    d->launch(microsocksPath, [user, password](quint16 port) {
        return QStringList{QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port),
                           QStringLiteral("-u"), user, QStringLiteral("-P"), password};
    });
    return d;
}

void SocksDaemon::launch(const QString &program, const std::function<QStringList(quint16)> &arguments)
{
    // A free port can be taken by someone else before the daemon binds it: try a few.
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
        m_port = freeLoopbackPort();
        // Each attempt uses a fresh QProcess, with merged channels so readAll later returns both
        // output streams.
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setWorkingDirectory(m_dir.path());
        m_process->start(program, arguments(m_port));
        // A failed start keeps its error in m_problem and the loop tries again with a new port,
        // three attempts at most.
        if (!m_process->waitForStarted(5000)) {
            m_problem = QStringLiteral("%1 did not start: %2").arg(program, m_process->errorString());
            m_process.reset();
            continue;
        }
        const QDeadlineTimer deadline(5000);
        // Polls every 50 ms for up to 5 s and stops early if the process exits.
        while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
            if (accepts(m_port)) {
                m_running = true;
                break;
            }
            QThread::msleep(50);
        }
        if (!m_running) {
            m_process->waitForFinished(200);   // collects what it printed before it ended
            m_problem = QStringLiteral("%1 did not accept on port %2: %3")
                            .arg(program)
                            .arg(m_port)
                            .arg(QString::fromLocal8Bit(m_process->readAll()));
            // Ends this attempt's process before the next one; m_problem keeps this reason even if
            // a later attempt succeeds.
            stop();
        }
    }
}

void SocksDaemon::stop()
{
    if (!m_process)
        return;
    const qint64 pid = m_process->processId();
    // SIGTERM first, SIGKILL only if the process is still running after 3 s; a process that has
    // already ended is just released.
    if (pid > 0 && m_process->state() != QProcess::NotRunning) {
        ::kill(pid_t(pid), SIGTERM);
        if (!m_process->waitForFinished(3000)) {
            ::kill(pid_t(pid), SIGKILL);
            m_process->waitForFinished(3000);
        }
    }
    m_process.reset();
}

SocksDaemon::~SocksDaemon()
{
    // Ends the process before the temporary folder holding its config is removed.
    stop();
}

} // namespace testsupport
