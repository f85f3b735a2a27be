#pragma once
#include <QDialog>

class IniFile;
class QSpinBox;

// TFormDelay: the modeless "Delay" dialog; OK writes the delay to the settings file.
class TFormDelay : public QDialog {
    Q_OBJECT
public:
    TFormDelay(IniFile &settings, QWidget *parent = nullptr);
    QSpinBox *spinBox() const { return m_spin; }
    void okClicked();

private:
    IniFile &m_settings;
    QSpinBox *m_spin;
};
