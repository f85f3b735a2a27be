#pragma once
// A scripted SOCKS 4 / 4A / 5 server on 127.0.0.1 (free port) for what real servers do
// not produce on demand: a SOCKS 4A request to inspect, each refusal code, garbage or
// short replies, silence. It parses the client's requests, records them, replies as the
// script says and, once a request is granted, acts as the WHOIS server itself: it reads
// the query line and answers with script.answer, then closes.
//
//   ScriptedSocksServer::Script s;
//   s.socks4Code = 91;                                  // refuse SOCKS 4 / 4A requests
//   testsupport::ScriptedSocksServer proxy(s);
//   ... proxy.requests().first().name == "whois.example.com"
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

namespace testsupport {

class ScriptedSocksServer : public QObject {
    Q_OBJECT
public:
    struct Script {
        quint8 socks4Code = 90;          // 90 grants; 91, 92, 93 refuse
        int socks5Method = -1;           // -1: the first method the client offers; else this byte
        quint8 socks5AuthStatus = 0;     // 0 accepts the user name and password
        quint8 socks5ReplyCode = 0;      // RFC 1928 reply code to the CONNECT request
        QByteArray rawReply;             // not empty: the only thing ever sent, on the first bytes
        bool closeAfterRaw = true;       // after rawReply: close, or stay silent
        bool silent = false;             // read everything, never reply
        QByteArray answer = "scripted answer\r\n";
    };

    // What one connection asked for.
    struct Request {
        int version = 0;                 // 4 (also 4A) or 5
        QByteArray methods;              // SOCKS 5: methods offered
        QByteArray username, password;   // SOCKS 5 sub-negotiation
        QByteArray userId;               // SOCKS 4 / 4A
        int addressType = 0;             // SOCKS 5: 1, 3 or 4
        quint32 ipv4 = 0;                // SOCKS 4 / 4A, SOCKS 5 type 1
        QByteArray name;                 // SOCKS 4A, SOCKS 5 type 3
        quint16 port = 0;
        QByteArray query;                // the query line after a granted request, without CR LF
        QByteArray received;             // every byte received
    };

    explicit ScriptedSocksServer(const Script &script, QObject *parent = nullptr);
    ~ScriptedSocksServer() override;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_server.serverPort(); }
    QString name() const { return host() + u':' + QString::number(port()); }   // "127.0.0.1:PORT"
    QList<Request> requests() const { return m_requests; }

private:
    friend class SocksConnection;
    QTcpServer m_server;
    Script m_script;
    QList<Request> m_requests;
};

} // namespace testsupport
