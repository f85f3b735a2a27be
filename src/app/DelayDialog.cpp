/*
 * A modeless dialog for the delay between checks, in seconds. It opens with the stored delay held
 * to 0..prefs::kMaxDelay. OK writes the spin box value back to the settings file and accepts the
 * dialog. Cancel rejects the dialog and writes nothing.
 */
#include "app/DelayDialog.h"
#include "app/Preferences.h"
#include "platform/IniFile.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFormDelay::TFormDelay(IniFile &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings)
{
    setObjectName(QStringLiteral("FormDelay"));
    setWindowTitle(QStringLiteral("Delay"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Delay between each check:"), this));
    auto *row = new QHBoxLayout;
    m_spin = new QSpinBox(this);
    m_spin->setObjectName(QStringLiteral("SpinEdit1"));
    m_spin->setRange(0, prefs::kMaxDelay);
    // The stored value is clamped before it is shown, so a value in the settings file that is out
    // of range opens at the nearest limit rather than anywhere else.
    m_spin->setValue(std::clamp(prefs::readDelay(settings), 0, prefs::kMaxDelay));
    row->addWidget(m_spin);
    row->addWidget(new QLabel(QStringLiteral("(seconds)"), this));
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // This runs after every widget and layout has been added, so the size hint covers the whole
    // dialog and the size then stays fixed.
    setFixedSize(sizeHint());
    connect(ok, &QPushButton::clicked, this, &TFormDelay::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormDelay::okClicked()
{
    // cleanText() is the spin box text without prefix or suffix. It goes through
    // prefs::delayFromText and is stored as the integer key "Delay" in prefs::kSection. Only then
    // is the dialog accepted.
    m_settings.writeInteger(prefs::kSection, QStringLiteral("Delay"), prefs::delayFromText(m_spin->cleanText()));
    accept();
}
