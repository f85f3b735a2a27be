#pragma once
// Helpers shared by all tests.
#include "support/Printers.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// A fresh program folder and a separate per-user base folder, removed afterwards.
struct TempFolders {
    QTemporaryDir root;
    QString programDir;   // ends without "/"
    QString appDataBase;
    TempFolders();
    QString programFile(const QString &name) const { return QDir(programDir).filePath(name); }
};

// Writes raw bytes; returns the path.
QString writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// Copies the shipped registry files (data/) into dir.
void copyShippedRegistry(const QString &dir);

// Runs the event loop until pred() holds or timeoutMs passes; false on time-out.
bool waitUntil(const std::function<bool()> &pred, int timeoutMs = 5000);

// Folder of the recorded WHOIS answers, or "" when it is not there.
QString whoisAnswersDir();

} // namespace testsupport
