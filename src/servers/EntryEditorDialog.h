#pragma once
// TForm9: the entry editor, through which one registry entry is inserted or the
// selected one is changed. "Update" looks the server up on the TLD's root zone page.
#include "servers/RootZoneLookup.h"

#include <QDialog>

class Prompts;
class QLineEdit;
class QPushButton;
class QTimer;
class ServerRegistry;

class TForm9 : public QDialog {
    Q_OBJECT
public:
    // The editor mode of the server list window: Insert appends, Edit changes `row`.
    enum class Mode { Insert, Edit };

    TForm9(ServerRegistry &registry, Prompts &prompts, Mode mode, qsizetype row = -1,
           QWidget *parent = nullptr);
    ~TForm9() override;

    Mode mode() const { return m_mode; }
    // Puts an entry's texts into the fields (each field applies its letter case).
    void setFields(const QString &tld, const QString &server, const QString &availability);
    RootZoneLookup &lookup() { return *m_lookup; }

    QLineEdit *LabeledEdit1 = nullptr;   // TLD, capitals
    QLineEdit *LabeledEdit2 = nullptr;   // WHOIS server, small letters
    QLineEdit *LabeledEdit3 = nullptr;   // not found text, small letters
    QPushButton *BitBtn1 = nullptr;      // OK
    QPushButton *CancelButton = nullptr;
    QPushButton *Button1 = nullptr;      // IANA
    QPushButton *Button2 = nullptr;      // Update
    QTimer *TimerTrim = nullptr;

Q_SIGNALS:
    // The entry was stored in the registry (the files may have failed to be written).
    void stored(qsizetype row);

public Q_SLOTS:
    void BitBtn1Click();
    void Button1Click();
    void Button2Click();
    void TimerTrimTimer();

private:
    void lookupFinished(bool ok, const QString &server, const QString &error);
    void setBusy(bool busy);

    ServerRegistry &m_registry;
    Prompts &m_prompts;
    Mode m_mode;
    qsizetype m_row;
    RootZoneLookup *m_lookup = nullptr;
    QString m_serverBefore;
    bool m_busy = false;
};
