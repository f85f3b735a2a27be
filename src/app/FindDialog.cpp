/*
 * A modeless find box with a text field and a default "Find Next" button. Each click emits
 * findNext with the current text. The dialog never searches itself, so whatever is connected to
 * the signal does the search and chooses where to start.
 */
#include "app/FindDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFindDialog::TFindDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    auto *row = new QHBoxLayout(this);
    row->addWidget(new QLabel(QStringLiteral("Find what:"), this));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindText"));
    row->addWidget(m_text, 1);
    m_next = new QPushButton(QStringLiteral("Find Next"), this);
    m_next->setObjectName(QStringLiteral("FindNext"));
    m_next->setDefault(true);
    row->addWidget(m_next);
    // Pressing Enter in the field also triggers this, because the button is the dialog's default
    // button.
    connect(m_next, &QPushButton::clicked, this, [this] { Q_EMIT findNext(m_text->text()); });
}
