/*
 * Implements the command-line tool. parseArguments turns the arguments into Options, and
 * CliTool::start either answers at once (help or a usage error) or starts a WHOIS query or a list
 * check whose end comes later through done(). A check reads the list from a file or standard input
 * and loads the server registry. It then drives a DomainChecker through a CheckRun, drawing a
 * progress bar when standard error is a terminal and one line per entry otherwise, and writes the
 * whole list as CSV when the run ends. SIGINT reaches the event loop through a socket pair, and
 * CliTool::interrupt turns the first press into a stop after the current entry and a later one
 * into an abort.
 */
#include "check/CliCheck.h"

#include "app/DomainList.h"
#include "app/ListFiles.h"
#include "check/CheckRun.h"
#include "check/DomainChecker.h"
#include "check/StderrPrompts.h"
#include "platform/AsciiForm.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "platform/LocaleFacts.h"
#include "platform/TextFile.h"
#include "servers/ServerRegistry.h"
#include "tools/ReferenceLists.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cli {

// The text goes to standard output for help, and to standard error after the message for a usage
// error.
QString usageText()
{
    return QStringLiteral(
        "Usage:\n"
        "  quorvane-cli check FILE|- [options]   check the names of a list file (TXT or CSV;\n"
        "                                        \"-\" reads standard input) and write the\n"
        "                                        list as CSV\n"
        "  quorvane-cli whois NAME [options]     show the raw WHOIS answer for NAME\n"
        "\n"
        "Options:\n"
        "  -o, --output FILE        write the CSV to FILE instead of standard output\n"
        "  --delay SECONDS          pause before every query but the first one\n"
        "                           (default: the Delay of the settings file)\n"
        "  --registry DIR           read tlds.txt, servers.txt and notfound.txt from DIR\n"
        "  --server HOST            whois: ask HOST instead of the registry's server\n"
        "  --port PORT              the WHOIS port (default 43)\n"
        "  --socks4 HOST:PORT       query through a SOCKS 4 proxy\n"
        "  --socks4a HOST:PORT      query through a SOCKS 4A proxy\n"
        "  --socks5 HOST:PORT       query through a SOCKS 5 proxy\n"
        "  --user NAME              proxy user name; the password is taken from the\n"
        "                           environment variable QUORVANE_PROXY_PASSWORD\n"
        "  --display-errors         write the error messages to standard error\n"
        "  -q, --quiet              no progress on standard error\n"
        "  -h, --help               show this text\n"
        "\n"
        "Exit status: 0 when every entry got an answer (\"AVAILABLE\" or \"Not Available\"),\n"
        "1 when some did not (\"Bad Response\", \"Try Again Later\", \"CIO Manually\",\n"
        "\"Unknown TLD\", an invalid name, or a stop by Ctrl+C), 2 for a usage or file error.\n"
        "Ctrl+C stops after the entry in progress and still writes every result so far.\n");
}

namespace {

// Accepts only a whole number from 1 to 65535 and writes *port only on success: "43" gives 43,
// while "0", "65536" and "4x" return false and leave *port as it was.
bool parsePort(const QString &text, quint16 *port)
{
    bool ok = false;
    const uint v = text.toUInt(&ok);
    if (!ok || v < 1 || v > 65535)
        return false;
    *port = static_cast<quint16>(v);
    return true;
}

// HOST:PORT, or [IPv6]:PORT.
bool parseHostPort(const QString &text, QString *host, quint16 *port)
{
    // Splitting at the last colon keeps the colons of an IPv6 address in the host: "[::1]:1080"
    // gives host "::1" and port 1080.
    const qsizetype colon = text.lastIndexOf(u':');
    // No colon at all (-1), or a colon in first place as in ":1080", leaves no host.
    if (colon <= 0)
        return false;
    QString h = text.left(colon);
    // Brackets are stripped only as a pair; "[]:1080" ends with an empty host and is refused next.
    if (h.startsWith(u'[') && h.endsWith(u']'))
        h = h.mid(1, h.size() - 2);
    if (h.isEmpty())
        return false;
    // *host is written only after the port has parsed, so a failed call leaves it unchanged.
    if (!parsePort(text.mid(colon + 1), port))
        return false;
    *host = h;
    return true;
}

} // namespace

// Walks the arguments once, putting options into r.options and every other word into positional,
// then checks the command and its argument count. The first problem sets r.error and returns at
// once, with the options parsed so far left in place.
ParseResult parseArguments(const QStringList &args, const QString &passwordEnv)
{
    ParseResult r;
    Options &o = r.options;
    if (args.isEmpty()) {
        r.error = QStringLiteral("No command given.");
        return r;
    }
    QStringList positional;
    bool proxyGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        QString value;
        bool hasInlineValue = false;
        // Only long options take an inline value: "--delay=5" becomes arg "--delay" and value "5",
        // while "-o=x" stays whole and is refused as an unknown option.
        if (arg.startsWith(QStringLiteral("--")) && arg.contains(u'=')) {
            const qsizetype eq = arg.indexOf(u'=');
            value = arg.mid(eq + 1);
            arg = arg.left(eq);
            hasInlineValue = true;
        }
        // takeValue uses the inline value if there is one, else consumes the next argument by
        // advancing i, so that argument is never seen as positional.
        auto takeValue = [&](QString *out) {
            if (hasInlineValue) {
                *out = value;
                return true;
            }
            if (i + 1 >= args.size()) {
                r.error = QStringLiteral("The option %1 needs a value.").arg(arg);
                return false;
            }
            *out = args[++i];
            return true;
        };
        // Help wins as soon as it is met: later arguments are not examined, though an error in an
        // earlier one has already returned.
        if (arg == QStringLiteral("-h") || arg == QStringLiteral("--help")) {
            o.command = Options::Command::Help;
            return r;
        }
        // A lone "-" means standard input, so it is kept as a positional argument like every word
        // without a leading dash.
        if (arg == QStringLiteral("-") || !arg.startsWith(u'-')) {
            positional.append(arg);
            continue;
        }
        QString v;
        if (arg == QStringLiteral("-o") || arg == QStringLiteral("--output")) {
            if (!takeValue(&o.output))
                return r;
            if (o.output.isEmpty()) {
                r.error = QStringLiteral("The output file name is empty.");
                return r;
            }
        } else if (arg == QStringLiteral("--delay")) {
            if (!takeValue(&v))
                return r;
            bool ok = false;
            o.delay = v.toLongLong(&ok);
            // Options uses -1 for "no --delay given", so the range check keeps that value out of
            // reach from the command line.
            if (!ok || o.delay < 0 || o.delay > 999999) {
                r.error = QStringLiteral("The delay must be a whole number of seconds from 0 to 999999.");
                return r;
            }
        } else if (arg == QStringLiteral("--registry")) {
            if (!takeValue(&o.registryDir))
                return r;
        } else if (arg == QStringLiteral("--server")) {
            if (!takeValue(&o.server))
                return r;
        } else if (arg == QStringLiteral("--port")) {
            if (!takeValue(&v))
                return r;
            if (!parsePort(v, &o.port)) {
                r.error = QStringLiteral("The port must be a number from 1 to 65535.");
                return r;
            }
        } else if (arg == QStringLiteral("--socks4") || arg == QStringLiteral("--socks4a")
                   || arg == QStringLiteral("--socks5")) {
            if (!takeValue(&v))
                return r;
            // The value is taken before the repeat check, so a second proxy option without a value
            // reports the missing value instead.
            if (proxyGiven) {
                r.error = QStringLiteral("Only one proxy can be given.");
                return r;
            }
            proxyGiven = true;
            if (!parseHostPort(v, &o.proxy.host, &o.proxy.port)) {
                r.error = QStringLiteral("The proxy must be given as HOST:PORT.");
                return r;
            }
            o.proxy.enabled = true;
            // The option name picks the proxy kind; only the three proxy options reach this
            // branch.
            o.proxy.kind = arg == QStringLiteral("--socks4") ? ProxySettings::Kind::Socks4
                : arg == QStringLiteral("--socks4a")         ? ProxySettings::Kind::Socks4A
                                                             : ProxySettings::Kind::Socks5;
        } else if (arg == QStringLiteral("--user")) {
            if (!takeValue(&o.proxy.username))
                return r;
            // --user only marks authentication as wanted; it is matched against a proxy after the
            // loop, so its place before or after --socks5 does not matter.
            o.proxy.authentication = true;
        } else if (arg == QStringLiteral("--password")) {
            // --password gets its own error instead of "Unknown option" so the message can point
            // to the environment variable.
            r.error = QStringLiteral("The proxy password is never taken from the command line; "
                                     "set QUORVANE_PROXY_PASSWORD instead.");
            return r;
        } else if (arg == QStringLiteral("--display-errors") && !hasInlineValue) {
            o.displayErrors = true;
        } else if ((arg == QStringLiteral("-q") || arg == QStringLiteral("--quiet")) && !hasInlineValue) {
            o.quiet = true;
        } else {
            r.error = QStringLiteral("Unknown option %1.").arg(arg);
            return r;
        }
    }
    if (o.proxy.authentication) {
        if (!o.proxy.enabled) {
            r.error = QStringLiteral("--user needs a proxy (--socks4, --socks4a or --socks5).");
            return r;
        }
        // The password is copied from passwordEnv only when a user name was given.
        o.proxy.password = passwordEnv;
    }
    if (positional.isEmpty()) {
        r.error = QStringLiteral("No command given.");
        return r;
    }
    // The first positional word is the command; check and whois then need exactly one more word,
    // so "check a b" is refused.
    const QString cmd = positional.takeFirst();
    if (cmd == QStringLiteral("check")) {
        o.command = Options::Command::Check;
        if (positional.size() != 1) {
            r.error = QStringLiteral("check needs one list file (or \"-\" for standard input).");
            return r;
        }
        o.input = positional.first();
        if (!o.server.isEmpty()) {
            r.error = QStringLiteral("--server applies to whois only.");
            return r;
        }
    } else if (cmd == QStringLiteral("whois")) {
        o.command = Options::Command::Whois;
        // A name of blanks only counts as missing, but the name itself is kept untrimmed.
        if (positional.size() != 1 || positional.first().trimmed().isEmpty()) {
            r.error = QStringLiteral("whois needs one domain name.");
            return r;
        }
        o.name = positional.first();
    } else if (cmd == QStringLiteral("help")) {
        o.command = Options::Command::Help;
    } else {
        // The command stays None here, but the error keeps start from looking at it.
        r.error = QStringLiteral("Unknown command %1.").arg(cmd);
    }
    return r;
}

// Looks for the registry's TLD file in the executable folder, then in prefix/libexec/quorvane for
// an executable in prefix/bin. It returns the executable folder when neither holds the file.
QString programFolder(const QString &executableDir)
{
    const QDir exe(executableDir);
    if (QFileInfo::exists(exe.filePath(ServerRegistry::tldFile())))
        return QDir::cleanPath(exe.absolutePath());
    // Installed: the command-line tool lies in bin, the program and its registry in
    // libexec/quorvane.
    const QString installed = QDir::cleanPath(exe.absoluteFilePath(QStringLiteral("../libexec/quorvane")));
    if (QFileInfo::exists(QDir(installed).filePath(ServerRegistry::tldFile())))
        return installed;
    return QDir::cleanPath(exe.absolutePath());
}

// ---------------------------------------------------------------------------

namespace {
// Names come from list files and answers from servers: no control character of
// theirs reaches the terminal (escape sequences could rewrite what the user sees).
QString printable(const QString &text, bool keepLineFeeds)
{
    // Every UTF-16 unit below 0x20 (tab included, and line feed unless keepLineFeeds), DEL and the
    // C1 range 0x80 to 0x9F becomes '?', so an escape character prints as a harmless '?'.
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && !(keepLineFeeds && u == u'\n')) || (u >= 0x7F && u <= 0x9F))
            c = u'?';
    }
    return out;
}
} // namespace

// Holds all state of one tool run. The checker and the run refer to list, registry, troubled and
// prompts, which are declared before checker and run and so are destroyed after them.
class CliTool::Private {
public:
    // Prompt lines go through writeErr, so they clear the progress bar and pass through printable
    // like every other message.
    explicit Private(CliTool *q, Streams s, QString exeDir)
        : q(q), io(s), exeDir(std::move(exeDir)),
          prompts([this](const QString &line) { writeErr(line); })
    {
    }

    CliTool *q;
    Streams io;
    QString exeDir;
    Options opt;
    DomainList list;
    ServerRegistry registry;
    QStringList troubled;
    StderrPrompts prompts;
    std::unique_ptr<DomainChecker> checker;
    std::unique_ptr<CheckRun> run;
    std::unique_ptr<WhoisExchange> whois;
    QChar separator = u',';
    int interrupts = 0;
    int result = -1;   // set once the work is done

    // Progress
    qsizetype total = 0;
    // checked counts the checker's finished() signals; total is the number of entries startCheck
    // found due for checking.
    qsizetype checked = 0;
    // Row of the latest rowChanged, or -1 while the current check has reported none.
    qsizetype lastRow = -1;
    QString activity;
    bool barShown = false;
    // Times the last redraw so that unforced redraws can be throttled.
    QElapsedTimer barClock;

    // The bar is cleared first so that the message starts at column 0 instead of running on from
    // the bar; the next drawBar puts the bar back.
    void writeErr(const QString &text)
    {
        clearBar();
        io.err->write(printable(text, true).toUtf8());
    }
    void clearBar()
    {
        if (barShown) {
            // Carriage return followed by the erase-to-end-of-line sequence wipes the bar; when no
            // bar is shown nothing is written, so redirected standard error gets no escape codes.
            io.err->write("\r\x1b[K");
            barShown = false;
        }
    }
    // Draws only on a terminal and not in quiet mode; unforced redraws come at most once per 100
    // ms.
    void drawBar(bool force)
    {
        if (opt.quiet || !io.errIsTerminal)
            return;
        if (!force && barClock.isValid() && barClock.elapsed() < 100)
            return;
        barClock.restart();
        constexpr int kBar = 24;
        // With kBar 24, 5 of 12 checked gives 5*24/12 = 10 '#' and 14 '.'; a total of 0 draws a
        // full bar instead of dividing by zero.
        const int filled = total > 0 ? static_cast<int>(checked * kBar / total) : kBar;
        QString line = u'[' + QString(filled, u'#') + QString(kBar - filled, u'.') + QStringLiteral("] ")
            + QStringLiteral("%1/%2 ").arg(checked).arg(total) + activity;
        // The line is cut to one column less than the terminal, but never below 20, so it stays on
        // the single line the erase sequence clears; 80 columns allow 79 characters.
        const int width = std::max(20, io.terminalColumns - 1);
        if (line.size() > width)
            line.truncate(width);
        io.err->write("\r\x1b[K");
        io.err->write(printable(line, false).toUtf8());
        barShown = true;
    }

    // Returns the status so callers can write "return fail(...)"; it does not call finish.
    int fail(const QString &message, int status = kExitUsage)
    {
        writeErr(QStringLiteral("quorvane-cli: ") + message + u'\n');
        return status;
    }

    int startCheck();
    int startWhois();
    bool loadRegistry(QString *error);
    void runFinished();
    // result is set before done() is emitted, so a run that ends inside startCheck's own call can
    // still have its status returned by start.
    void finish(int status)
    {
        result = status;
        Q_EMIT q->done(status);
    }
};

// With --registry one folder serves as both registry folders; otherwise they are the program
// folder and the data folder settled for it. A missing folder or an error text from load returns
// false with the reason in *error.
bool CliTool::Private::loadRegistry(QString *error)
{
    if (!opt.registryDir.isEmpty()) {
        if (!QFileInfo(opt.registryDir).isDir()) {
            *error = QStringLiteral("The registry folder \"%1\" does not exist.").arg(opt.registryDir);
            return false;
        }
        registry.setFolders(opt.registryDir, opt.registryDir);
    } else {
        const QString program = programFolder(exeDir);
        registry.setFolders(program, datafolder::settle(program, datafolder::userAppDataBase()));
    }
    const QString e = registry.load();
    if (!e.isEmpty()) {
        *error = e;
        return false;
    }
    return true;
}

// Returns -1 once the query has started, and the answer then ends the tool through finish; it
// returns a status only when no server is found. An explicit --server skips loading the registry.
int CliTool::Private::startWhois()
{
    QString error;
    QString server = opt.server;
    if (server.isEmpty()) {
        if (!loadRegistry(&error))
            return fail(error);
        // The query window's rule: the last matching entry decides.
        const qsizetype m = registry.lastMatch(opt.name);
        if (m >= 0)
            server = registry.at(m).server;
        if (server.isEmpty())
            return fail(QStringLiteral("No WHOIS server is known for %1.").arg(opt.name), kExitUnanswered);
    }
    whois = std::make_unique<WhoisExchange>();
    // An answer goes to standard output with exit 0; an error text goes to standard error with
    // exit 1.
    QObject::connect(whois.get(), &WhoisExchange::finished, q, [this](const QString &answer, const QString &err) {
        if (!err.isEmpty()) {
            writeErr(QStringLiteral("ERROR: ") + err + u'\n');
            finish(kExitUnanswered);
            return;
        }
        io.out->write(answer.toUtf8());
        finish(kExitOk);
    });
    // The name is sent in its ASCII form through the proxy from the options.
    whois->start(server, opt.port, toAsciiForm(opt.name), opt.proxy);
    return -1;
}

// Checks the output target, reads the list, loads the registry and the reference data, creates the
// checker and the run, then starts the run. It returns -1 while the run goes on, or a status when
// it failed or has already ended.
int CliTool::Private::startCheck()
{
    // The same locale separator is used to read the list here and to write the CSV in runFinished.
    separator = localefacts::listSeparator();
    // A long run must not end in an output file that cannot be made: look first.
    if (!opt.output.isEmpty()) {
        const QFileInfo target(opt.output);
        if (target.isDir())
            return fail(QStringLiteral("\"%1\" is a folder.").arg(opt.output));
        if (!target.absoluteDir().exists())
            return fail(QStringLiteral("The folder of \"%1\" does not exist.").arg(opt.output));
    }

    if (opt.input == QStringLiteral("-")) {
        // Standard input is read whole at once; without an input stream the list stays empty.
        const QByteArray bytes = io.in ? io.in->readAll() : QByteArray();
        listfiles::appendListText(list, textfile::decode(bytes, textfile::Decoding::Utf8ThenBomThenAnsi), separator);
        list.ListViewYenidenSay();
    } else {
        // A folder gets its own message before LoadfromFile is tried.
        if (QFileInfo(opt.input).isDir())
            return fail(QStringLiteral("\"%1\" is a folder, not a list file.").arg(opt.input));
        const listfiles::LoadResult r = listfiles::LoadfromFile(list, opt.input, separator);
        if (!r.ok)
            return fail(r.error);
    }

    QString error;
    if (!loadRegistry(&error))
        return fail(error);

    // The data folder the program settles on holds the troubled TLD list and the settings.
    const QString program = programFolder(exeDir);
    const QString data = datafolder::settle(program, datafolder::userAppDataBase());
    troubled = ReferenceLists::read(data).troubledTlds;
    qint64 delay = opt.delay;
    // Without --delay (delay -1), the Delay from settings.ini in the data folder applies.
    if (delay < 0)
        delay = CheckRun::readDelay(IniFile(QDir(data).filePath(QStringLiteral("settings.ini"))));

    // The proxy and the displayErrors flag are captured by value, so the checker and the run see
    // the values parsed at start.
    const ProxySettings proxy = opt.proxy;
    const bool displayErrors = opt.displayErrors;
    checker = std::make_unique<DomainChecker>(DomainChecker::Context{
        list, registry, troubled, prompts, [proxy] { return proxy; }, [displayErrors] { return displayErrors; }});
    checker->setPort(opt.port);

    // Only entries that are NotChecked, UnknownTLD, BadResponse or TryAgainLater count toward
    // total, which the bar and the per-entry lines measure against.
    for (const TMyRecord &e : list.items()) {
        const Status s = e.FStatus;
        if (s == Status::NotChecked || s == Status::UnknownTLD || s == Status::BadResponse || s == Status::TryAgainLater)
            ++total;
    }
    // The bar keeps the last thing said: a cleared panel would leave it blank between entries.
    auto onActivity = [this](const QString &text) {
        if (text.isEmpty())
            return;
        activity = text;
        drawBar(false);
    };
    QObject::connect(checker.get(), &DomainChecker::activityText, q, onActivity);
    // rowChanged comes only when a row gets a status; an invalid name ends without it, so lastRow
    // stays -1 and no line is printed for that entry.
    QObject::connect(checker.get(), &DomainChecker::rowChanged, q, [this](qsizetype row) { lastRow = row; });
    QObject::connect(checker.get(), &DomainChecker::finished, q, [this] {
        ++checked;
        // Per-entry lines such as "[3/10] name: Not Available" are written only when standard
        // error is not a terminal and not in quiet mode; the range test keeps an out-of-range row
        // from being read.
        if (!opt.quiet && !io.errIsTerminal && lastRow >= 0 && lastRow < list.size()) {
            const TMyRecord &e = list[lastRow];
            writeErr(QStringLiteral("[%1/%2] ").arg(checked).arg(total) + e.FDomain + QStringLiteral(": ")
                     + statusText(e.FStatus) + u'\n');
        }
        lastRow = -1;
        // The last entry forces a redraw, so the final count shows despite the 100 ms limit.
        if (checked == total)
            drawBar(true);
    });
    // Made after the progress connections: the run starts the next check from the
    // checker's finished(), and the progress must see each check end before that.
    run = std::make_unique<CheckRun>(CheckRun::Context{
        list, *checker, prompts, [delay] { return delay; }, [displayErrors] { return displayErrors; },
        [] { return false; }, [](qsizetype) { return false; }});
    // The run and the checker share onActivity, so the bar shows whichever of the two spoke last.
    QObject::connect(run.get(), &CheckRun::activityText, q, onActivity);
    QObject::connect(run.get(), &CheckRun::runFinished, q, [this] { runFinished(); });

    // Drawn once before the run starts, so "0/total" appears at once.
    drawBar(true);
    // result stays -1 unless the run finishes during this call.
    run->ToolButton1Click();
    return result;   // set already when the run ended at once (an empty list)
}

void CliTool::Private::runFinished()
{
    clearBar();
    // SaveFilter::All writes every entry, with the separator the list was read with.
    const QByteArray csv = listfiles::listFileBytes(list, listfiles::SaveFilter::All, true, separator);
    if (opt.output.isEmpty()) {
        io.out->write(csv);
    } else {
        QString error;
        if (!textfile::writeBytes(opt.output, csv, &error)) {
            // Keep the results: they go to standard output instead.
            io.out->write(csv);
            // fail's return value is not used here; finish sets the exit status and emits done().
            fail(error + QStringLiteral(" The list was written to standard output instead."));
            finish(kExitUsage);
            return;
        }
    }
    // An entry in any other status, NotChecked included, makes the exit status 1.
    bool allAnswered = true;
    for (const TMyRecord &e : list.items())
        if (e.FStatus != Status::Available && e.FStatus != Status::NotAvailable) {
            allAnswered = false;
            break;
        }
    finish(allAnswered ? kExitOk : kExitUnanswered);
}

CliTool::CliTool(Streams streams, QString executableDir, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>(this, streams, std::move(executableDir)))
{
}

CliTool::~CliTool() = default;

// A parse error prints the message and the usage to standard error and returns 2 without storing
// the options; help prints the usage to standard output and returns 0.
int CliTool::start(const QStringList &args, const QString &passwordEnv)
{
    const ParseResult p = parseArguments(args, passwordEnv);
    if (!p.error.isEmpty()) {
        d->writeErr(QStringLiteral("quorvane-cli: ") + p.error + QStringLiteral("\n\n") + usageText());
        return kExitUsage;
    }
    d->opt = p.options;
    switch (d->opt.command) {
    case Options::Command::Help:
    case Options::Command::None:
        d->io.out->write(usageText().toUtf8());
        return kExitOk;
    case Options::Command::Whois:
        return d->startWhois();
    case Options::Command::Check:
        return d->startCheck();
    }
    // Reached only if command holds a value outside the enum.
    return kExitUsage;
}

// interrupts counts every call, including ignored ones, so only the very first Ctrl+C takes the
// stop-after-entry path. A running whois query is aborted at once with exit 1, and calls made
// while no run is busy do nothing.
void CliTool::interrupt()
{
    ++d->interrupts;
    if (d->whois && d->whois->isRunning()) {
        d->whois->abort();
        d->writeErr(QStringLiteral("Interrupted.\n"));
        d->finish(kExitUnanswered);
        return;
    }
    if (!d->run || !d->run->isBusy())
        return;
    if (d->interrupts == 1 && d->run->isRunning()) {
        d->writeErr(QStringLiteral("Stopping after the entry in progress (press Ctrl+C again to stop at once).\n"));
        // The same ToolButton1Click call that started the run is made here to have it stop after
        // the current entry.
        d->run->ToolButton1Click();
        return;
    }
    // Again: drop the query in progress; that entry keeps its old status.
    d->run->abort();
}

// ---------------------------------------------------------------------------

namespace {
// The event loop watches read end [0] and the signal handler writes to end [1]; both stay -1 until
// the first watchInterrupts call.
int g_interruptPipe[2] = {-1, -1};

// Does nothing but write(2), a call that may be made from a signal handler; the byte's value is
// never looked at.
void onSigint(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_interruptPipe[1], &byte, 1);
}
} // namespace

// Creates the socket pair only once and makes its write end non-blocking, so the handler never
// blocks on a full buffer. It then installs onSigint and returns false if the pair or sigaction
// fails.
bool watchInterrupts(QObject *owner, std::function<void()> onInterrupt)
{
    if (g_interruptPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_interruptPipe) != 0)
        return false;
    ::fcntl(g_interruptPipe[1], F_SETFL, ::fcntl(g_interruptPipe[1], F_GETFL) | O_NONBLOCK);
    auto *notifier = new QSocketNotifier(g_interruptPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [cb = std::move(onInterrupt)] {
        char buf[16];
        // One read of up to 16 bytes drains several quick presses at once, so they can lead to a
        // single callback.
        [[maybe_unused]] const ssize_t n = ::read(g_interruptPipe[0], buf, sizeof buf);
        cb();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSigint;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal restart instead of failing with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &sa, nullptr) == 0;
}

} // namespace cli
