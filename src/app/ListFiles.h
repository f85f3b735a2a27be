#pragma once
// Moving domain entries between the domain list and the outside world: list
// files (CSV or one name a line), the clipboard's text and dropped files.
// The main window shows the dialogs and the texts returned here.
#include "app/DomainList.h"
#include "app/ListEditing.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <span>

namespace listfiles {

struct LoadResult {
    bool ok = false;
    QString error;          // in the program's words, names the file
    qsizetype added = 0;
};

// LoadfromFile: appends the file's entries after the existing ones and recounts.
// *lastListFile (when given) receives the path first, whatever happens next.
// On failure the list is unchanged.
LoadResult LoadfromFile(DomainList &list, const QString &input, QChar separator,
                        QString *lastListFile = nullptr);

// The entries of a decoded file's text, appended (no recount); returns how many.
qsizetype appendListText(DomainList &list, QStringView text, QChar separator);

// Dropped files: each loaded in turn; a file that fails is skipped silently.
// Returns the number of entries added.
qsizetype loadDroppedFiles(DomainList &list, const QStringList &paths, QChar separator,
                           QString *lastListFile = nullptr);

// What "Save List To File..." writes: "All", "AvailableOnly", "NotAvailableOnly".
enum class SaveFilter { All, AvailableOnly, NotAvailableOnly };
std::optional<SaveFilter> saveFilterFromText(const QString &hepsiniMi);

// CSV when the extension, lower-cased, is "csv"; one name a line otherwise.
bool isCsvPath(const QString &path);

// The bytes of a list file: UTF-8, CR LF after every line, no quoting.
QByteArray listFileBytes(const DomainList &list, SaveFilter filter, bool csv, QChar separator);

struct SaveResult {
    bool ok = false;
    QString error;          // names the file
    qsizetype written = 0;  // entries written (the header not counted)
};
// SaveListToFile: writes the file whole or not at all (the old file stays on failure).
SaveResult SaveListToFile(const DomainList &list, const QString &path, SaveFilter filter, QChar separator);

// The names Paste appends: each line of the clipboard's text through DomainTemizle,
// blank lines included.
QStringList pastedNames(const QString &clipboardText);
// Paste: appends those names with DomainEkle; returns how many.
qsizetype Paste(DomainList &list, const QString &clipboardText);

// Copy: the selected names in row order, each followed by CR LF; nullopt when the
// list is empty (the clipboard is then left alone).
std::optional<QString> Copy(const DomainList &list, std::span<const listediting::RowRange> selection);
// Cut: Copy, then Delete Selected.
std::optional<QString> Cut(DomainList &list, std::span<const listediting::RowRange> selection);

} // namespace listfiles
