/*
 * Listens on a free loopback port, buffers each socket's bytes until a whole request is in, then
 * logs the target and writes the reply. A test points a client at url(), sends its requests and
 * reads targets afterwards. Everything runs on socket signals, so nothing is accepted or answered
 * unless the event loop is running.
 */
#pragma once

#include "platform/backend/BackendClient.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace zoz::testkit {

// A loopback HTTP server that records each request's target and answers every one with the same
// JSON body, or, when silent, never answers at all.
class RecordingServer : public QTcpServer
{
public:
    QList<QByteArray> targets; // "/rest/v1/store_items?select=*&…"
    QByteArray answer = "[]";
    bool silent = false;

    RecordingServer()
    {
        // Port 0 lets the system pick a free port, which is why url() asks serverPort() for it.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onRead(socket); });
            }
        });
    }
    // A client of it keeps no session anywhere.
    static platform::backend::BackendClientOptions clientOptions()
    {
        platform::backend::BackendClientOptions options;
        options.persistSession = false;
        return options;
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

private:
    void onRead(QTcpSocket *socket)
    {
        QByteArray &pending = m_pending[socket];
        pending += socket->readAll();
        const qsizetype end = pending.indexOf("\r\n\r\n");
        // TCP may split a request anywhere, so a partial header stays buffered until the next
        // readyRead.
        if (end < 0)
            return;
        const QList<QByteArray> lines = pending.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        qsizetype length = 0;
        for (const QByteArray &line : lines)
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // The 4 is the blank line's length: headers ending at 80 with a Content-Length of 20 need
        // 104 bytes.
        if (pending.size() < end + 4 + length)
            return;
        // Logged before the silent check, so unanswered requests count too.
        targets << requestLine.value(1);
        m_pending.remove(socket);
        if (silent)
            return;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
        socket->disconnectFromHost();
    }

    QHash<QTcpSocket *, QByteArray> m_pending;
};

} // namespace zoz::testkit
