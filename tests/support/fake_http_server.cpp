/*
 * Serves scripted HTTP/1.1 answers over loopback for tests. Each accepted socket's bytes collect
 * in a per-socket buffer until a full head and its Content-Length body have arrived. The request
 * is then recorded and an answer is chosen from the handler, the queue, the per-target table or
 * the fallback. respond() then replies and closes, holds the socket silent, aborts it, or passes
 * the request upstream and replies with what comes back. Sockets are children of the server and
 * are removed when the peer disconnects.
 */
#include "support/fake_http_server.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtGlobal>

namespace testsupport {

namespace {

QByteArray reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    // Any other status still gets a reason phrase, so the status line stays well formed.
    default: return "Status";
    }
}

// Headers of the hop between two parties, which a pass-through does not copy.
bool isHopHeader(const QByteArray& lowerName) {
    // Names are compared in lower case; request header names are already lowered when parsed, and
    // the forwarding code lowers response header names before asking.
    static const QList<QByteArray> names{
        "connection",        "keep-alive",      "proxy-connection", "host",    "content-length",
        "transfer-encoding", "accept-encoding", "content-encoding", "upgrade", "te"};
    return names.contains(lowerName);
}

}  // namespace

QByteArray HttpRequest::path() const {
    const qsizetype query = target.indexOf('?');
    // "/parse/config?x=1" gives "/parse/config"; a target without '?' is returned whole.
    return query < 0 ? target : target.left(query);
}

HttpAnswer HttpAnswer::reply(int status, QByteArray body, QByteArray contentType) {
    HttpAnswer a;
    a.status = status;
    a.body = std::move(body);
    a.contentType = std::move(contentType);
    return a;
}

HttpAnswer HttpAnswer::hang() {
    HttpAnswer a;
    a.kind = Kind::Hang;
    return a;
}

HttpAnswer HttpAnswer::cut() {
    HttpAnswer a;
    a.kind = Kind::Cut;
    return a;
}

HttpAnswer HttpAnswer::forward() {
    HttpAnswer a;
    a.kind = Kind::Forward;
    return a;
}

HttpAnswer HttpAnswer::cutAfter(qsizetype bytes) const {
    HttpAnswer a = *this;
    a.sendOnly = bytes;
    return a;
}

FakeHttpServer::FakeHttpServer(HttpAnswer fallback) : server_(new QTcpServer(this)), fallback_(std::move(fallback)) {
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            ++connections_;
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                buffers_.remove(s);
                s->deleteLater();
            });
        }
    });
    // With no port given, listen() lets the system pick a free one, which port() reads back.
    if (!server_->listen(QHostAddress::LocalHost)) qWarning("FakeHttpServer: cannot listen on loopback");
}

FakeHttpServer::~FakeHttpServer() {
    // Sockets go with this object; their signals must not reach a half-destroyed one.
    for (QTcpSocket* s : findChildren<QTcpSocket*>()) s->disconnect(this);
}

bool FakeHttpServer::isListening() const { return server_->isListening(); }

quint16 FakeHttpServer::port() const { return server_->serverPort(); }

QString FakeHttpServer::url(QStringView path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

QList<QByteArray> FakeHttpServer::requestLines() const {
    QList<QByteArray> out;
    for (const HttpRequest& r : requests_) out.append(r.line);
    return out;
}

int FakeHttpServer::requestCount(const QByteArray& target) const {
    int n = 0;
    for (const HttpRequest& r : requests_) n += r.target == target ? 1 : 0;
    return n;
}

int FakeHttpServer::held() const {
    int n = 0;
    // Sockets that have since gone are null in their QPointer and are not counted.
    for (const auto& s : held_) n += s ? 1 : 0;
    return n;
}

void FakeHttpServer::onReadyRead(QTcpSocket* socket) {
    if (held_.contains(socket)) {
        socket->readAll();  // a hanging answer listens to nothing more
        return;
    }
    QByteArray& buf = buffers_[socket];
    buf += socket->readAll();
    const qsizetype end = buf.indexOf("\r\n\r\n");
    if (end < 0) return;
    HttpRequest request;
    // Lines are split on '\n' alone; trimming drops the '\r' and surrounding spaces.
    const QList<QByteArray> lines = buf.left(end).split('\n');
    request.line = lines.first().trimmed();
    const QList<QByteArray> parts = request.line.split(' ');
    request.method = parts.value(0);
    request.target = parts.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // With the head ending at 40 and Content-Length 10, the body spans bytes 44 to 53, so fewer
    // than 54 buffered bytes means waiting for more.
    if (buf.size() < end + 4 + length) return;
    request.body = buf.mid(end + 4, length);
    // The buffer goes once the request is whole; later bytes on a hanging socket are discarded,
    // and every other answer ends the connection.
    buffers_.remove(socket);
    requests_.append(request);
    respond(socket, request, choose(request));
}

HttpAnswer FakeHttpServer::choose(const HttpRequest& request) {
    if (handler_) return handler_(request);
    // Queued answers are used once each, in order; per-target answers and the fallback serve again
    // and again.
    if (!queue_.isEmpty()) return queue_.takeFirst();
    if (auto it = byTarget_.constFind(request.target); it != byTarget_.cend()) return *it;
    if (auto it = byTarget_.constFind(request.path()); it != byTarget_.cend()) return *it;
    return fallback_;
}

void FakeHttpServer::respond(QTcpSocket* socket, const HttpRequest& request, const HttpAnswer& answer) {
    switch (answer.kind) {
    // A held socket gets no bytes and stays open until the peer closes it or the server, its
    // parent, is destroyed.
    case HttpAnswer::Kind::Hang: held_.append(socket); return;
    case HttpAnswer::Kind::Cut: socket->abort(); return;
    case HttpAnswer::Kind::Forward: forward(socket, request, answer); return;
    case HttpAnswer::Kind::Reply: write(socket, answer, {}); return;
    }
}

void FakeHttpServer::write(QTcpSocket* socket, const HttpAnswer& answer,
                           const QList<QPair<QByteArray, QByteArray>>& extra) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) + "\r\n";
    if (!answer.contentType.isEmpty()) head += "Content-Type: " + answer.contentType + "\r\n";
    for (const auto& [name, value] : extra) head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
    // The head always names the full body length, so with a 100-byte body and sendOnly 10 the
    // client is promised 100 bytes and gets 10. A sendOnly at or past the body size sends
    // everything.
    const bool cut = answer.sendOnly >= 0 && answer.sendOnly < answer.body.size();
    socket->write(head + (cut ? answer.body.left(answer.sendOnly) : answer.body));
    socket->flush();
    socket->disconnectFromHost();
}

void FakeHttpServer::forward(QTcpSocket* socket, const HttpRequest& request, const HttpAnswer& answer) {
    if (!upstream_.isValid()) {
        qWarning("FakeHttpServer: forward() without forwardTo()");
        socket->abort();
        return;
    }
    if (!net_) net_ = new QNetworkAccessManager(this);
    const QUrl target = QUrl::fromEncoded(upstream_.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toEncoded() +
                                          request.target);
    QNetworkRequest out(target);
    // Redirects are not followed, so a 3xx from upstream goes back to the client as it is.
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        if (!isHopHeader(it.key())) out.setRawHeader(it.key(), it.value());
    QNetworkReply* reply = net_->sendCustomRequest(out, request.method, request.body);
    // The client may disconnect and be deleted before the upstream answers; the guarded pointer
    // turns null then.
    QPointer<QTcpSocket> client(socket);
    connect(reply, &QNetworkReply::finished, this, [reply, client, answer] {
        reply->deleteLater();
        if (!client) return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A zero status means no HTTP answer came from upstream, so the client's connection is
        // dropped.
        if (status == 0) {
            client->abort();
            return;
        }
        // Starting from the original answer keeps its sendOnly, so cutAfter() also truncates a
        // forwarded body.
        HttpAnswer back = answer;
        back.kind = HttpAnswer::Kind::Reply;
        back.status = status;
        back.body = reply->readAll();
        back.contentType = reply->rawHeader("Content-Type");
        QList<QPair<QByteArray, QByteArray>> extra;
        for (const auto& [name, value] : reply->rawHeaderPairs()) {
            const QByteArray lower = name.toLower();
            // Content-Type is left out here because write() adds it from contentType.
            if (!isHopHeader(lower) && lower != "content-type") extra.append({name, value});
        }
        write(client, back, extra);
    });
}

}  // namespace testsupport
