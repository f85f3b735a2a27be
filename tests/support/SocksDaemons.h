#pragma once
// Real SOCKS servers for tests, each started on a free loopback port with its own
// configuration in a temporary folder and stopped (by its pid) when the object goes:
//
//   auto proxy = testsupport::SocksDaemon::dante();          // SOCKS 4 and 5, no authentication
//   SKIP_OR_ASSERT_SOCKS_DAEMON(*proxy);                      // skips when the program is not installed
//   settings.host = proxy->host(); settings.port = proxy->port();
//
//   auto authProxy = testsupport::SocksDaemon::microsocks("alice", "s3cret");   // SOCKS 5 with user name / password
//
// Both accept clients from 127.0.0.0/8 only and connect only to loopback addresses.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace testsupport {

class SocksDaemon {
public:
    // Dante (/usr/sbin/danted): SOCKS 4 and SOCKS 5 without authentication.
    static std::unique_ptr<SocksDaemon> dante();
    // microsocks (/usr/bin/microsocks): SOCKS 5 that demands this user name and password.
    static std::unique_ptr<SocksDaemon> microsocks(const QString &user, const QString &password);

    ~SocksDaemon();

    bool installed() const { return m_installed; }
    bool running() const { return m_running; }
    // Why it is not running: missing program, or the daemon's own output.
    QString problem() const { return m_problem; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }

private:
    SocksDaemon() = default;
    void launch(const QString &program, const std::function<QStringList(quint16 port)> &arguments);
    void stop();

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    bool m_installed = false;
    bool m_running = false;
    QString m_problem;
    quint16 m_port = 0;
};

} // namespace testsupport

// In a test body: skip when the daemon's program is absent, fail when it did not start.
#define SKIP_OR_ASSERT_SOCKS_DAEMON(daemon)                                          \
    do {                                                                             \
        if (!(daemon).installed())                                                   \
            GTEST_SKIP() << (daemon).problem().toStdString();                        \
        ASSERT_TRUE((daemon).running()) << (daemon).problem().toStdString();         \
    } while (false)
