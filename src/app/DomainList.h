#pragma once
// TMyRecord and the domain list: the program-wide array of domain entries, its
// status counters and the one way to append an entry (DomainEkle).
#include "app/BigBlockAllocator.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The status of an entry. Stored as a small number: a million entries must not
// carry a million status strings; statusText() gives the program's text.
enum class Status : quint8 {
    NotChecked,     // "Not checked"
    Available,      // "AVAILABLE"
    NotAvailable,   // "Not Available"
    UnknownTLD,     // "Unknown TLD"
    CIOManually,    // "CIO Manually"
    TryAgainLater,  // "Try Again Later"
    BadResponse,    // "Bad Response"
};

const QString &statusText(Status s);
// Exact text (letter case included) to status; nullopt for any other text.
std::optional<Status> statusFromText(const QString &text);

// TMyRecord: one domain entry.
struct TMyRecord {
    QString FDomain;            // the name as added
    QString FExpiry;            // expiry date text; empty when none is known
    qint32 FLength = 0;         // characters before the first "." (0 without one)
    Status FStatus = Status::NotChecked;
    quint32 FSerial = 0;        // stable identity given by DomainEkle, kept through sorts
};

// Characters before the first "."; 0 when the name holds no "." or starts with one.
qint32 nameLength(const QString &name);

// The entries of the domain list.
using RecordArray = std::vector<TMyRecord, BigBlockAllocator<TMyRecord>>;

struct StatusCounters {
    qint64 notChecked = 0;
    qint64 available = 0;
    qint64 notAvailable = 0;
    qint64 total() const { return notChecked + available + notAvailable; }
    bool operator==(const StatusCounters &) const = default;
};

class DomainList {
public:
    DomainList() = default;
    DomainList(const DomainList &) = delete;
    DomainList &operator=(const DomainList &) = delete;

    // DomainEkle: appends with status "Not checked" and an empty expiry; no
    // validation, no de-duplication; the not-checked count goes up by one.
    void DomainEkle(const QString &domainname);

    // CountStatusChange: adjusts the counters for one status change made by a check.
    void CountStatusChange(Status oldStatus, Status newStatus);
    // ListViewYenidenSay: the full recount.
    void ListViewYenidenSay();

    const StatusCounters &counters() const { return m_counters; }
    StatusCounters &counters() { return m_counters; }

    qsizetype size() const { return static_cast<qsizetype>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    const TMyRecord &operator[](qsizetype row) const { return m_items[static_cast<size_t>(row)]; }
    TMyRecord &operator[](qsizetype row) { return m_items[static_cast<size_t>(row)]; }
    // Direct access for the bulk operations (sort, compaction, load).
    RecordArray &items() { return m_items; }
    const RecordArray &items() const { return m_items; }
    void reserve(qsizetype n) { m_items.reserve(static_cast<size_t>(n)); }
    void clear() { m_items.clear(); }

    // The row of the entry with this serial: hintRow first, then a search; -1 when gone.
    qsizetype rowOfSerial(quint32 serial, qsizetype hintRow = -1) const;

    // Called when the counters change (after DomainEkle, a recount, a status change)
    // and no earlier call is still unanswered: a million appends cost one call. The
    // listener calls countersShown() once it has shown the counts.
    void setCountersChanged(std::function<void()> f) { m_countersChanged = std::move(f); }
    void notifyCountersChanged()
    {
        if (!m_notifyPending && m_countersChanged) {
            m_notifyPending = true;
            m_countersChanged();
        }
    }
    void countersShown() { m_notifyPending = false; }

private:
    RecordArray m_items;
    StatusCounters m_counters;
    quint32 m_nextSerial = 1;
    std::function<void()> m_countersChanged;
    bool m_notifyPending = false;
};
