#pragma once
// A small HTTP/1.1 server on loopback for the faults a real server cannot be
// made to show: scripted answers, 5xx, an answer that never comes, a
// connection cut before or during the answer, and a pass-through to a real
// server with some answers broken. It keeps every request it saw. Each answer
// closes its connection, so every request comes on a connection of its own.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QTcpServer;
class QTcpSocket;

namespace testsupport {

struct HttpRequest {
    QByteArray line;                        // "GET /parse/config HTTP/1.1"
    QByteArray method;                      // "GET"
    QByteArray target;                      // "/parse/config?x=1", as sent
    QHash<QByteArray, QByteArray> headers;  // names in lower case, values trimmed
    QByteArray body;

    QByteArray path() const;  // the target without its query
    QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
};

struct HttpAnswer {
    enum class Kind { Reply, Hang, Cut, Forward };
    Kind kind = Kind::Reply;
    int status = 200;
    QByteArray contentType;  // no Content-Type header when empty
    QByteArray body;
    // When set, the head promises the whole body but only this many bytes of
    // it are sent before the connection is closed.
    qsizetype sendOnly = -1;

    static HttpAnswer reply(int status, QByteArray body, QByteArray contentType = {});
    static HttpAnswer json(int status, QByteArray body) { return reply(status, std::move(body), "application/json"); }
    // Takes the request and never answers.
    static HttpAnswer hang();
    // Drops the connection before any answer.
    static HttpAnswer cut();
    // Passes the request to the upstream server (see forwardTo) and its answer back.
    static HttpAnswer forward();

    HttpAnswer cutAfter(qsizetype bytes) const;
};

class FakeHttpServer : public QObject {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    // Listens on 127.0.0.1 on a free port; `fallback` answers what nothing
    // else does.
    explicit FakeHttpServer(HttpAnswer fallback = HttpAnswer::json(200, "{}"));
    ~FakeHttpServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port><path>".
    QString url(QStringView path = u"/parse") const;
    QString url(const char* path) const { return url(QString::fromLatin1(path)); }

    // How an answer is chosen, first match wins: the handler, the queue, the
    // answer for the target or its path, the fallback.
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    void enqueue(HttpAnswer answer) { queue_.append(std::move(answer)); }
    void answer(const QByteArray& target, HttpAnswer answer) { byTarget_.insert(target, std::move(answer)); }
    void setFallback(HttpAnswer answer) { fallback_ = std::move(answer); }
    // Where HttpAnswer::forward() sends requests: scheme, host and port of
    // `upstream`; the request's own target is kept.
    void forwardTo(const QUrl& upstream) { upstream_ = upstream; }

    const QList<HttpRequest>& requests() const { return requests_; }
    QList<QByteArray> requestLines() const;
    int requestCount() const { return int(requests_.size()); }
    int requestCount(const QByteArray& target) const;
    // Connections accepted, whether a request came on them or not.
    int connections() const { return connections_; }
    // Connections held open by hanging answers.
    int held() const;

private:
    void onReadyRead(QTcpSocket* socket);
    HttpAnswer choose(const HttpRequest& request);
    void respond(QTcpSocket* socket, const HttpRequest& request, const HttpAnswer& answer);
    void forward(QTcpSocket* socket, const HttpRequest& request, const HttpAnswer& answer);
    static void write(QTcpSocket* socket, const HttpAnswer& answer, const QList<QPair<QByteArray, QByteArray>>& extra);

    QTcpServer* server_;
    QNetworkAccessManager* net_ = nullptr;
    Handler handler_;
    QList<HttpAnswer> queue_;
    QHash<QByteArray, HttpAnswer> byTarget_;
    HttpAnswer fallback_;
    QUrl upstream_;
    QList<HttpRequest> requests_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<QPointer<QTcpSocket>> held_;
    int connections_ = 0;
};

}  // namespace testsupport
