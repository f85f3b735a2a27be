/*
 * Maps between statuses and their texts, and keeps the list's status counters. Each append raises
 * the not-checked count. CountStatusChange moves one entry between counters after a check, and
 * ListViewYenidenSay rebuilds all counters from the entries. Every change ends in
 * notifyCountersChanged, which calls the listener at most once until countersShown().
 */
#include "app/DomainList.h"

#include <array>

namespace {
const std::array<QString, 7> &statusTexts()
{
    // The order must match the numbers of the Status enum, because statusText indexes this array
    // by the enum value.
    static const std::array<QString, 7> texts = {
        QStringLiteral("Not checked"),  QStringLiteral("AVAILABLE"),       QStringLiteral("Not Available"),
        QStringLiteral("Unknown TLD"),  QStringLiteral("CIO Manually"),    QStringLiteral("Try Again Later"),
        QStringLiteral("Bad Response"),
    };
    return texts;
}
} // namespace

const QString &statusText(Status s) { return statusTexts()[static_cast<size_t>(s)]; }

// A linear scan over the seven texts with exact, case-sensitive equality, so "available" gives
// nullopt.
std::optional<Status> statusFromText(const QString &text)
{
    const auto &t = statusTexts();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == text)
            return static_cast<Status>(i);
    return std::nullopt;
}

// For example, "abc.com" gives 3, ".com" gives 0 and "localhost" gives 0.
qint32 nameLength(const QString &name)
{
    const QChar *d = name.constData();
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i)
        if (d[i] == u'.')
            return static_cast<qint32>(i);
    return 0;
}

void DomainList::DomainEkle(const QString &domainname)
{
    // The counter rises before the entry is stored, so a listener called from here sees the new
    // count while size() is still the old one.
    ++m_counters.notChecked;
    notifyCountersChanged();
    // Big arrays grow fourfold: fewer moves of the whole list, and capacity that is
    // never touched costs no memory (big blocks are mapped on demand).
    if (m_items.size() == m_items.capacity() && m_items.size() >= 65536)
        m_items.reserve(m_items.size() * 4);
    m_items.emplace_back(domainname, QString(), nameLength(domainname), Status::NotChecked, m_nextSerial++);
}

void DomainList::CountStatusChange(Status oldStatus, Status newStatus)
{
    auto &c = m_counters;
    // Only the three counted statuses have a counter to decrement. Any other old status leaves
    // every counter unchanged.
    auto leave = [&](Status s) {
        if (s == Status::NotChecked) --c.notChecked;
        else if (s == Status::Available) --c.available;
        else if (s == Status::NotAvailable) --c.notAvailable;
    };
    switch (newStatus) {
    case Status::Available:
        if (oldStatus == Status::Available) return;
        // A result that follows "Unknown TLD" or "Try Again Later" changes no counter.
        if (oldStatus == Status::UnknownTLD || oldStatus == Status::TryAgainLater) return;
        leave(oldStatus);
        ++c.available;
        break;
    case Status::NotAvailable:
        if (oldStatus == Status::NotAvailable) return;
        if (oldStatus == Status::UnknownTLD || oldStatus == Status::TryAgainLater) return;
        leave(oldStatus);
        ++c.notAvailable;
        break;
    // These statuses have no counter, so the entry only leaves its old one. For example,
    // NotChecked to BadResponse lowers notChecked by 1.
    case Status::CIOManually:
    case Status::BadResponse:
        leave(oldStatus);
        break;
    default:
        return;   // "Unknown TLD", "Try Again Later", "Not checked": no change
    }
    notifyCountersChanged();
}

void DomainList::ListViewYenidenSay()
{
    StatusCounters c;
    for (const TMyRecord &r : m_items) {
        switch (r.FStatus) {
        case Status::NotChecked:
        // The recount puts "Unknown TLD" entries with the not-checked ones. CIO Manually, Try
        // Again Later and Bad Response are counted nowhere, unlike in the incremental path.
        case Status::UnknownTLD: ++c.notChecked; break;
        case Status::Available: ++c.available; break;
        case Status::NotAvailable: ++c.notAvailable; break;
        default: break;
        }
    }
    m_counters = c;
    notifyCountersChanged();
}

qsizetype DomainList::rowOfSerial(quint32 serial, qsizetype hintRow) const
{
    // The hint costs one comparison when the entry has not moved. Otherwise this is a linear
    // search, for example after a sort or a deletion.
    if (hintRow >= 0 && hintRow < size() && m_items[static_cast<size_t>(hintRow)].FSerial == serial)
        return hintRow;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].FSerial == serial)
            return static_cast<qsizetype>(i);
    return -1;
}
