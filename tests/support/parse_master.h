#pragma once
// Requests to the test backend with its master key, for what the
// application itself can never do (reading another user's data, ending a
// session, publishing configuration), and raw client requests for probing
// it. Blocking, with a 10 s limit.

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QList>
#include <QTimer>
#include <QUrl>
#include <boost/json.hpp>
#include <utility>

#include "jsonutil/json_util.h"
#include "support/test_backend.h"

namespace testsupport {

struct MasterAnswer {
    int status = 0;
    boost::json::value body;
};

using Headers = QList<std::pair<QByteArray, QByteArray>>;

// A request as any client could send it: the application id, `headers`
// and `body` as given.
inline MasterAnswer backendRequest(const QByteArray& verb, const QString& path, const QByteArray& body = {},
                                   const Headers& headers = {}) {
    static QNetworkAccessManager* net = new QNetworkAccessManager();
    QNetworkRequest req(QUrl(parseUrl() + path));
    req.setRawHeader("X-Parse-Application-Id", "morvik");
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    for (const auto& [name, value] : headers) req.setRawHeader(name, value);
    QNetworkReply* reply = net->sendCustomRequest(req, verb, body);
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    MasterAnswer out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (auto v = jsonutil::parse(reply->readAll())) out.body = *v;
    reply->deleteLater();
    return out;
}

inline MasterAnswer masterRequest(const QByteArray& verb, const QString& path, const QByteArray& body = {},
                                  bool useMasterKey = true) {
    Headers headers;
    if (useMasterKey) headers.append({"X-Parse-Master-Key", parseMasterKey().toUtf8()});
    return backendRequest(verb, path, body, headers);
}

// Makes the class `name` with the master key, open to every client. Clients
// cannot create classes on the backend and its schema endpoint is locked;
// tests that probe the client with classes of their own make them first, by
// saving (and deleting) one object with the master key. A class that exists
// already is fine.
inline bool ensureTestClass(const QString& name) {
    const MasterAnswer created = masterRequest("POST", "/classes/" + name, "{}");
    const auto* id = created.status == 201 ? created.body.as_object().if_contains("objectId") : nullptr;
    if (!id || !id->is_string()) return false;
    return masterRequest("DELETE", "/classes/" + name + "/" + jsonutil::toQString(id->as_string())).status == 200;
}

}  // namespace testsupport
