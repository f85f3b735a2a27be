/*
 * Chooses the folder for settings and data. settle() uses the program folder when isWritable() can
 * create and remove a probe file there. Otherwise it creates a company/product folder under the
 * per-user data base and uses that. Either path ends in "/".
 */
#include "platform/DataFolder.h"
#include "platform/AppIdentity.h"

#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace datafolder {

bool isWritable(const QString &programDir)
{
    const QByteArray probe = QFile::encodeName(QDir(programDir).filePath(QStringLiteral("chk.tmp")));
    // O_EXCL: a leftover chk.tmp counts as "not writable", as an exclusive create would.
    const int fd = ::open(probe.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

QString userAppDataBase()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString settle(const QString &programDir, const QString &appDataBase)
{
    if (isWritable(programDir)) {
        // cleanPath drops any trailing slash, so one is added back.
        QString d = QDir::cleanPath(programDir);
        return d.endsWith(u'/') ? d : d + u'/';
    }
    QDir base(appDataBase);
    // The folder is created before its path is returned.
    base.mkpath(appidentity::companyName() + u'/' + appidentity::productName());
    return QDir::cleanPath(base.filePath(appidentity::companyName() + u'/' + appidentity::productName())) + u'/';
}

} // namespace datafolder
