#pragma once
// Where the settings and the user's data files live.
#include <QString>

namespace datafolder {
// The program folder when a file "chk.tmp" can be created there exclusively (it is
// removed at once); otherwise appDataBase + "/ZENDRAX/Quorvane/", created as needed.
// The result ends in "/".
QString settle(const QString &programDir, const QString &appDataBase);
// The per-user base folder (XDG data location) for settle().
QString userAppDataBase();
// True when programDir takes an exclusive new file.
bool isWritable(const QString &programDir);
}
