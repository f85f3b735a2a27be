#pragma once
// A WHOIS server on 127.0.0.1 (a free port) that answers as a test tells it.
//
//   testsupport::ScriptedWhoisServer server;            // listens at once
//   server.setDefault(ScriptedWhoisServer::answer("No match\r\n"));
//   server.setReply("taken.com", ScriptedWhoisServer::answer("Domain Name: TAKEN.COM\r\n"));
//   exchange.start(server.host(), server.port(), "taken.com", {});
//   ... server.queries() == {"taken.com"}
//
// Each connection reads the query line (up to LF), records it, picks the reply for that
// line (or the default) and plays it. Replies:
//   answer(bytes)                 send the bytes, then close
//   silenceThenClose(ms)          send nothing, close after ms
//   drip(bytes, intervalMs)       one byte per timer tick, then close
//   resetMidAnswer(bytes, ms)     send the bytes, ms later reset the connection (RST)
//   neverClose(bytes)             send the bytes and keep the connection open
//   flood(totalBytes)             totalBytes of ASCII lines, made as the client reads
//                                 (100 MB costs no 100 MB of memory), then close
// Many sequential connections are served without delay (benchmarks run thousands).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

namespace testsupport {

class ScriptedWhoisServer : public QObject {
    Q_OBJECT
public:
    enum class Kind { Answer, SilenceThenClose, Drip, ResetMidAnswer, NeverClose, Flood };
    struct Reply {
        Kind kind = Kind::Answer;
        QByteArray bytes;
        int ms = 0;               // silence, drip interval or delay before the reset
        qint64 floodBytes = 0;
    };

    static Reply answer(const QByteArray &bytes) { return {Kind::Answer, bytes, 0, 0}; }
    static Reply silenceThenClose(int ms) { return {Kind::SilenceThenClose, {}, ms, 0}; }
    static Reply drip(const QByteArray &bytes, int intervalMs = 1) { return {Kind::Drip, bytes, intervalMs, 0}; }
    static Reply resetMidAnswer(const QByteArray &firstPart, int ms = 100) { return {Kind::ResetMidAnswer, firstPart, ms, 0}; }
    static Reply neverClose(const QByteArray &bytes = {}) { return {Kind::NeverClose, bytes, 0, 0}; }
    static Reply flood(qint64 totalBytes) { return {Kind::Flood, {}, 0, totalBytes}; }

    explicit ScriptedWhoisServer(QObject *parent = nullptr);
    ~ScriptedWhoisServer() override;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_server.serverPort(); }

    // The reply for a query line without its line break; the default answers the rest.
    void setReply(const QByteArray &query, const Reply &reply) { m_replies.insert(query, reply); }
    void setDefault(const Reply &reply) { m_default = reply; }
    // Stop recording queries (a benchmark would collect thousands).
    void setRecording(bool on) { m_recording = on; }

    // Query lines received, in order, without the trailing CR LF / LF.
    QList<QByteArray> queries() const { return m_queries; }
    // The same lines as they arrived, line break included.
    QList<QByteArray> rawQueries() const { return m_rawQueries; }
    int connectionCount() const { return m_connections; }
    int openConnections() const { return m_open; }
    // Bytes sent by flood replies so far.
    qint64 floodBytesSent() const { return m_floodSent; }

private:
    friend class WhoisConnection;
    void incoming();

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_replies;
    Reply m_default = answer(QByteArray());
    QList<QByteArray> m_queries;
    QList<QByteArray> m_rawQueries;
    bool m_recording = true;
    int m_connections = 0;
    int m_open = 0;
    qint64 m_floodSent = 0;
};

} // namespace testsupport
