/*
 * A dialog that inserts or edits one registry entry of TLD, WHOIS server and not-found text.
 * keepCase fixes the case of the three fields on every change, and TimerTrimTimer trims them every
 * half second. OK (BitBtn1Click) trims again and checks the fields. It then writes the entry into
 * the ServerRegistry, emits stored and saves with Kaydet. Update (Button2Click) starts a
 * RootZoneLookup for the TLD, and lookupFinished judges the server it finds against the field's
 * value from before the lookup. setBusy shows a busy cursor while a lookup runs.
 */
#include "servers/EntryEditorDialog.h"
#include "platform/Prompts.h"
#include "platform/ShellOpen.h"
#include "servers/RegistryEdits.h"
#include "servers/ServerRegistry.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Every letter that enters the field, typed, pasted or set, takes the field's case.
void keepCase(QLineEdit *edit, bool upper)
{
    // setText re-emits textChanged; that second pass finds fixed equal to text and stops.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, upper](const QString &text) {
        const QString fixed = upper ? text.toUpper() : text.toLower();
        if (fixed == text)
            return;
        const int pos = edit->cursorPosition();
        edit->setText(fixed);
        // A case change can alter the length, such as "ß" becoming "SS", so the old cursor
        // position is clamped to the new text.
        edit->setCursorPosition(std::min<int>(pos, static_cast<int>(fixed.size())));
    });
}
} // namespace

TForm9::TForm9(ServerRegistry &registry, Prompts &prompts, Mode mode, qsizetype row, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_registry(registry), m_prompts(prompts), m_mode(mode), m_row(row), m_lookup(new RootZoneLookup(this))
{
    // FormCreate
    setWindowTitle(mode == Mode::Insert ? QStringLiteral("Insert New") : QStringLiteral("Edit Selected"));

    LabeledEdit1 = new QLineEdit(this);
    LabeledEdit2 = new QLineEdit(this);
    LabeledEdit3 = new QLineEdit(this);
    // The TLD is kept upper case; the server and the not-found text are kept lower case.
    keepCase(LabeledEdit1, true);
    keepCase(LabeledEdit2, false);
    keepCase(LabeledEdit3, false);
    Button1 = new QPushButton(QStringLiteral("IANA"), this);
    Button2 = new QPushButton(QStringLiteral("Update"), this);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn1->setDefault(true);

    auto *grid = new QGridLayout;
    const QString labels[3] = {QStringLiteral("TLD: "), QStringLiteral("Whois Server: "),
                               QStringLiteral("Not found text: ")};
    QLineEdit *edits[3] = {LabeledEdit1, LabeledEdit2, LabeledEdit3};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(labels[i], this);
        label->setBuddy(edits[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(edits[i], i, 1);
    }
    grid->addWidget(Button1, 0, 2);
    grid->addWidget(Button2, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(CancelButton);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(buttons);
    setMinimumSize(296, 132);
    resize(296, 132);
    // The fixed size constraint makes the dialog take its layout's size, so the user cannot resize
    // it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm9::BitBtn1Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &TForm9::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm9::Button2Click);
    connect(m_lookup, &RootZoneLookup::finished, this, &TForm9::lookupFinished);

    TimerTrim = new QTimer(this);
    TimerTrim->setInterval(500);
    connect(TimerTrim, &QTimer::timeout, this, &TForm9::TimerTrimTimer);
    // Runs for the dialog's whole life.
    TimerTrim->start();
}

TForm9::~TForm9()
{
    // The lookup is aborted so lookupFinished cannot run on a dialog being destroyed.
    // setBusy(false) restores the cursor if a lookup was still running.
    m_lookup->abort();
    setBusy(false);
}

void TForm9::setFields(const QString &tld, const QString &server, const QString &availability)
{
    LabeledEdit1->setText(tld);
    LabeledEdit2->setText(server);
    LabeledEdit3->setText(availability);
}

void TForm9::TimerTrimTimer()
{
    for (QLineEdit *e : {LabeledEdit1, LabeledEdit2, LabeledEdit3}) {
        const QString text = e->text();
        // The not-found text holds words: a blank just typed at its end is the gap
        // before the next word and stays until the field is left (OK trims it anyway).
        const bool typing = e == LabeledEdit3 && e->hasFocus() && e->cursorPosition() == text.size()
                            && text.endsWith(u' ');
        const QString t = typing ? registryedits::trimmedField(text + u'x').chopped(1)
                                 : registryedits::trimmedField(text);
        // Text is set only when trimming changed it, so an unchanged field keeps its cursor and
        // re-runs no textChanged handler.
        if (t != text)
            e->setText(t);
    }
}

void TForm9::BitBtn1Click()
{
    // Trimmed here too: OK may come before the timer's next tick.
    const RegistryEntry entry{registryedits::trimmedField(LabeledEdit1->text()),
                              registryedits::trimmedField(LabeledEdit2->text()),
                              registryedits::trimmedField(LabeledEdit3->text())};
    if (entry.tld.isEmpty() || entry.server.isEmpty() || entry.availability.isEmpty()) {
        m_prompts.warning(QStringLiteral("Error"), QStringLiteral("Please fill in the blanks!"));
        return;
    }
    qsizetype row = m_row;
    if (m_mode == Mode::Insert) {
        if (registryedits::hasTld(m_registry, entry.tld)) {
            m_prompts.warning(QStringLiteral("WARNING"), entry.tld + QStringLiteral(" already exists!"));
            return;
        }
        m_registry.append(entry);
        // Insert appends at the end, so the new entry's row is the last index.
        row = m_registry.size() - 1;
    } else {
        // The row chosen when the dialog opened is checked against the registry's current size
        // before it is replaced.
        if (row < 0 || row >= m_registry.size()) {
            m_prompts.error(QStringLiteral("Error"), QStringLiteral("The entry being edited is no longer in the list."));
            return;
        }
        m_registry.replace(row, entry);
    }
    // stored is emitted before saving. If Kaydet fails, the change stays in memory and the dialog
    // stays open.
    Q_EMIT stored(row);
    QString error;
    if (!m_registry.Kaydet(&error)) {
        m_prompts.error(QStringLiteral("Error"),
                        error + QStringLiteral("\rThe change is kept in memory and stored with the next change."));
        return;
    }
    accept();
}

void TForm9::Button1Click()
{
    // Uses the TLD field as typed, without trimming.
    shellopen::open(rootzone::pageUrl(rootzone::defaultBaseAddress(), LabeledEdit1->text()));
}

void TForm9::Button2Click()
{
    // A second Update click while a lookup runs is ignored.
    if (m_lookup->isRunning())
        return;
    // Kept for rootzone::judge, which compares the found server with the value from before the
    // lookup.
    m_serverBefore = LabeledEdit2->text();
    // The busy cursor is shown only when the lookup actually started.
    if (m_lookup->start(LabeledEdit1->text()))
        setBusy(true);
}

void TForm9::lookupFinished(bool ok, const QString &server, const QString &error)
{
    // The cursor is restored first, so the message boxes below appear with a normal cursor.
    setBusy(false);
    const QString caption = QStringLiteral("Whois Server");
    if (!ok) {
        m_prompts.error(caption, QStringLiteral("Cannot read %1\r%2")
                                     .arg(m_lookup->url().toDisplayString(), error));
        return;
    }
    const rootzone::Outcome outcome = rootzone::judge(server, m_serverBefore);
    // On Failed the server field keeps its old value.
    if (outcome == rootzone::Outcome::Failed) {
        m_prompts.error(caption, rootzone::outcomeText(outcome));
        return;
    }
    LabeledEdit2->setText(server);
    m_prompts.information(caption, rootzone::outcomeText(outcome));
}

void TForm9::setBusy(bool busy)
{
    // The guard keeps each setOverrideCursor matched by exactly one restoreOverrideCursor, since
    // override cursors stack.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}
