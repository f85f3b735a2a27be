#pragma once
// quorvane-cli: checks a list file from the command line with the same checker and
// the same run rules as the main window, and writes the list as CSV.
//
//   quorvane-cli check FILE|- [options]      exit 0: every entry got an answer,
//                                            1: some did not, 2: usage or file error
//   quorvane-cli whois NAME [--server HOST]  the raw answer
#include "platform/WhoisExchange.h"

#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUnanswered = 1;
inline constexpr int kExitUsage = 2;

QString usageText();

struct Options {
    enum class Command { None, Help, Check, Whois };
    Command command = Command::None;
    QString input;                 // check: the list file, "-" for standard input
    QString output;                // "-o FILE"; empty: standard output
    QString name;                  // whois: the name
    QString server;                // whois: "--server HOST"
    QString registryDir;           // "--registry DIR"; empty: as the program finds it
    qint64 delay = -1;             // "--delay SECONDS"; -1: the settings file's Delay
    quint16 port = 43;             // "--port PORT": the WHOIS port
    ProxySettings proxy;           // enabled by --socks4, --socks4a or --socks5
    bool displayErrors = false;
    bool quiet = false;
};

struct ParseResult {
    Options options;
    QString error;   // empty when the arguments were understood
};
// args without the program name. The proxy password comes from passwordEnv (the
// variable QUORVANE_PROXY_PASSWORD), never from the command line.
ParseResult parseArguments(const QStringList &args, const QString &passwordEnv);

// The folder the program reads its registry from: the executable's folder when it
// holds tlds.txt, else the installed program folder beside it (../libexec/quorvane).
QString programFolder(const QString &executableDir);

class CliTool : public QObject {
    Q_OBJECT
public:
    struct Streams {
        QIODevice *in = nullptr;
        QIODevice *out = nullptr;
        QIODevice *err = nullptr;
        bool errIsTerminal = false;
        int terminalColumns = 80;
    };
    CliTool(Streams streams, QString executableDir, QObject *parent = nullptr);
    ~CliTool() override;

    // Returns the exit status when the work is already done (help, usage or file
    // error); -1 when it goes on in the event loop and done() follows.
    int start(const QStringList &args, const QString &passwordEnv = {});
    // Ctrl+C: the first stops after the entry in progress, the second drops it too;
    // the results so far are written either way.
    void interrupt();

Q_SIGNALS:
    void done(int exitStatus);

private:
    class Private;
    std::unique_ptr<Private> d;
};

// Calls onInterrupt from the event loop whenever SIGINT arrives (self-pipe and a
// socket notifier; the signal handler itself only writes one byte).
bool watchInterrupts(QObject *owner, std::function<void()> onInterrupt);

} // namespace cli
