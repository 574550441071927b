#pragma once
// Requests to the test backend with its master key, for what the
// application itself can never do (reading another user's data, ending a
// session, publishing configuration). Blocking, with a 10 s limit.

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <boost/json.hpp>

#include "jsonutil/json_util.h"
#include "support/test_backend.h"

namespace testsupport {

struct MasterAnswer {
    int status = 0;
    boost::json::value body;
};

inline MasterAnswer masterRequest(const QByteArray& verb, const QString& path, const QByteArray& body = {},
                                  bool useMasterKey = true) {
    static QNetworkAccessManager* net = new QNetworkAccessManager();
    QNetworkRequest req(QUrl(parseUrl() + path));
    req.setRawHeader("X-Parse-Application-Id", "morvik");
    if (useMasterKey) req.setRawHeader("X-Parse-Master-Key", parseMasterKey().toUtf8());
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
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

// Makes the class `name` with the master key, open to every client. Clients
// cannot create classes on the backend; tests that probe the client with
// classes of their own make them first. A class that exists already is fine.
inline bool ensureTestClass(const QString& name) {
    const MasterAnswer answer = masterRequest("POST", "/schemas/" + name,
                                              QByteArray::fromStdString(boost::json::serialize(
                                                  boost::json::object{{"className", jsonutil::toJsonString(name)}})));
    if (answer.status == 201 || answer.status == 200) return true;
    // 103: the class exists.
    const auto* code = answer.body.is_object() ? answer.body.as_object().if_contains("code") : nullptr;
    return code && code->is_int64() && code->as_int64() == 103;
}

}  // namespace testsupport
