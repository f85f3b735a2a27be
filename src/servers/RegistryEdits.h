#pragma once
// Rules of the server list window and the entry editor that need no window:
// which entry a move command takes where, the trimming of the editor's fields and
// the duplicate TLD test.
#include "servers/ServerRegistry.h"

#include <QString>

namespace registryedits {

enum class Move { Up, Down, Top, Bottom };

struct MovePlan {
    bool act = false;          // false: nothing changes and the files are not written
    qsizetype from = -1;
    qsizetype to = -1;         // where the entry stands afterwards; also the row to select
};

// selected: the selected row or -1. Up and Top on the first row and Down on the last
// do nothing; Bottom on the last row still acts (the files are rewritten).
MovePlan planMove(Move m, qsizetype selected, qsizetype count);
// Carries out a plan on the registry (no file is written).
void applyMove(ServerRegistry &registry, const MovePlan &plan);

// Leading and trailing blanks and control characters removed.
QString trimmedField(const QString &text);
// True when a registry entry has this TLD, letter case aside.
bool hasTld(const ServerRegistry &registry, const QString &tld);

} // namespace registryedits
