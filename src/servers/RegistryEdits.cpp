/*
 * Window-free helpers for the list window and the editor. planMove turns a move command into a
 * plan that applyMove carries out on the registry. trimmedField and hasTld work on plain strings
 * and the registry's entries.
 */
#include "servers/RegistryEdits.h"

namespace registryedits {

MovePlan planMove(Move m, qsizetype selected, qsizetype count)
{
    MovePlan p;
    if (selected < 0 || selected >= count)
        return p;
    p.from = selected;
    switch (m) {
    case Move::Up: p.to = selected - 1; break;
    case Move::Down: p.to = selected + 1; break;
    case Move::Top: p.to = 0; break;
    case Move::Bottom: p.to = count - 1; break;
    }
    // With count 5: Up on row 0 gives to -1 and does not act. Top on row 0 gives to 0, which
    // equals the selection, so it does not act. Bottom on row 4 gives to 4 and still acts.
    p.act = p.to >= 0 && p.to < count && (p.to != selected || m == Move::Bottom);
    if (!p.act)
        p.to = -1;
    return p;
}

void applyMove(ServerRegistry &registry, const MovePlan &plan)
{
    // Between neighbours a move is the exchange of the two entries.
    if (plan.act && plan.from != plan.to)
        registry.move(plan.from, plan.to);
}

namespace {
// Code points up to 0x20 cover the ASCII controls and the space; the other two tests add Unicode
// controls and spaces.
bool isBlank(QChar c) { return c.unicode() <= 0x20 || c.category() == QChar::Other_Control || c.isSpace(); }
} // namespace

QString trimmedField(const QString &text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    // When nothing is trimmed, the same string is returned.
    return (b == 0 && e == text.size()) ? text : text.mid(b, e - b);
}

bool hasTld(const ServerRegistry &registry, const QString &tld)
{
    const QString lower = tld.toLower();
    for (const auto &e : registry.entries()) {
        // Both sides are lower-cased, so "COM" matches an entry "com"; the search scans every
        // entry.
        if (e.tld.toLower() == lower)
            return true;
    }
    return false;
}

} // namespace registryedits
