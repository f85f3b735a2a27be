// quorvane-cli: the program entry; the work is in check/CliCheck.
#include "check/CliCheck.h"
#include "platform/AppIdentity.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/ioctl.h>
#include <unistd.h>

// start returns a status for work done at once, or -1, in which case the event loop runs until
// done() makes it exit with the status passed to done().
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(appidentity::productName());
    QCoreApplication::setOrganizationName(appidentity::companyName());

    QFile in, out, err;
    in.open(STDIN_FILENO, QIODevice::ReadOnly);
    // Output and error are unbuffered, so each write shows at once and progress and results keep
    // their order.
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    cli::CliTool::Streams streams{&in, &out, &err, ::isatty(STDERR_FILENO) == 1, 80};
    winsize ws{};
    // The terminal width is asked only when standard error is a terminal; otherwise 80 stays.
    if (streams.errIsTerminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
        streams.terminalColumns = ws.ws_col;

    cli::CliTool tool(streams, QCoreApplication::applicationDirPath());
    cli::watchInterrupts(&tool, [&tool] { tool.interrupt(); });
    // Queued, so exit runs from the event loop after exec has begun.
    QObject::connect(&tool, &cli::CliTool::done, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    const int status = tool.start(app.arguments().mid(1), qEnvironmentVariable("QUORVANE_PROXY_PASSWORD"));
    return status >= 0 ? status : app.exec();
}
