/*
 * Implements Prompts with Qt dialogs that are modal over an optional parent window. The parent can
 * be swapped later with setParent(). It is held weakly, so a destroyed window does not leave
 * dialogs pointing at it.
 */
#pragma once
#include "platform/Prompts.h"
#include <QPointer>
#include <QWidget>

// Prompts shown as Qt dialogs over a parent window.
class DialogPrompts : public Prompts {
public:
    // A null parent opens the dialogs as top-level windows.
    explicit DialogPrompts(QWidget *parent = nullptr) : m_parent(parent) {}
    // The new parent applies only to dialogs opened after this call.
    void setParent(QWidget *parent) { m_parent = parent; }

    void message(Icon icon, const QString &caption, const QString &text) override;
    Button ask(Icon icon, const QString &caption, const QString &text,
               const QList<Button> &buttons, Button defaultButton) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter,
                         QString *selectedFilter) override;
    QStringList openFileNames(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter,
                         QString *selectedFilter) override;
    QString existingDirectory(const QString &caption, const QString &dir) override;
    bool chooseFont(QFont &font, QColor &color) override;

private:
    // QPointer turns null when the widget is destroyed, and the dialogs then open without a
    // parent.
    QPointer<QWidget> m_parent;
};
