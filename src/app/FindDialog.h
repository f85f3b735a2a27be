#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// TFindDialog: the find dialog, reduced to the text to find and "Find Next".
class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget *parent = nullptr);
    QLineEdit *textBox() const { return m_text; }
    QPushButton *findNextButton() const { return m_next; }

Q_SIGNALS:
    void findNext(const QString &text);

private:
    QLineEdit *m_text;
    QPushButton *m_next;
};
