/*
 * Checks that the parse layer's encoders write the exact JSON the backend expects, and that its
 * decoders turn away malformed input. Each slot builds values through the public API (ACLs, dates,
 * objects, file names, users, queries), renders them with text() and compares the result with
 * literal JSON. Key order in the expected strings is therefore part of what is checked. The
 * data-driven slots pair a _data function with a test function through QFETCH. Slots share no
 * state; each one builds its own objects.
 */
#include <QTest>
#include <QTimeZone>

#include "jsonutil/json_util.h"
#include "parse/parse_acl.h"
#include "parse/parse_date.h"
#include "parse/parse_file.h"
#include "parse/parse_object.h"
#include "parse/parse_query.h"
#include "parse/parse_user.h"

using namespace parse;
namespace json = boost::json;

// How values, objects and queries are put into the backend's JSON.
class ParseEncodingTest : public QObject {
    Q_OBJECT

    static QString text(const json::value& v) { return jsonutil::toQString(v); }

private slots:
    // forUser grants the user both read and write, and public read appears under the "*" key.
    // Because the comparison is exact text, the user entry must come first.
    void accessListForm() {
        ParseACL acl = ParseACL::forUser("u1");
        acl.setPublicReadAccess(true);
        QCOMPARE(text(acl.toJson()), QString("{\"u1\":{\"read\":true,\"write\":true},\"*\":{\"read\":true}}"));
        // Access set to false is left out of the JSON rather than written as false: after these
        // two calls the "*" entry disappears and the user keeps only "read".
        acl.setWriteAccess("u1", false);
        acl.setPublicReadAccess(false);
        QCOMPARE(text(acl.toJson()), QString("{\"u1\":{\"read\":true}}"));
        QVERIFY(acl.readAccess("u1"));
        QVERIFY(!acl.writeAccess("u1"));
        QVERIFY(!acl.readAccess("u2"));

        // fromJson accepts an explicit false and keys that are role names, not just user ids.
        const auto read = ParseACL::fromJson(*jsonutil::parse(
            std::string_view("{\"u2\":{\"write\":true,\"read\":false},\"role:admins\":{\"read\":true}}")));
        QVERIFY(read);
        QVERIFY(read->writeAccess("u2"));
        QVERIFY(!read->readAccess("u2"));
        QVERIFY(read->readAccess("role:admins"));
        // JSON that is not an object gives an empty result instead of an empty ACL.
        QVERIFY(!ParseACL::fromJson(json::value("nope")));
    }

    void datesAreUtcWithMilliseconds() {
        // QTimeZone(8 * 3600) is a fixed UTC+8 offset, so 23:30:05.007 there is 15:30:05.007 in
        // UTC. The iso text must show that, with exactly three millisecond digits and a Z suffix.
        const QDateTime t(QDate(2024, 3, 9), QTime(23, 30, 5, 7), QTimeZone(8 * 3600));
        QCOMPARE(text(encodeDate(t)), QString("{\"__type\":\"Date\",\"iso\":\"2024-03-09T15:30:05.007Z\"}"));
        // Comparing epoch milliseconds rather than QDateTime values lets the decoded UTC time
        // match the UTC+8 original.
        QCOMPARE(decodeDate(encodeDate(t))->toMSecsSinceEpoch(), t.toMSecsSinceEpoch());
        // A bare ISO string is accepted as well as a Date object; server fields such as createdAt
        // arrive in that form.
        QCOMPARE(decodeDate(json::value("2024-03-09T15:30:05.007Z"))->toMSecsSinceEpoch(), t.toMSecsSinceEpoch());
        // Unparsable text, a number, and a Date object with no iso field all decode to empty.
        QVERIFY(!decodeDate(json::value("yesterday")));
        QVERIFY(!decodeDate(json::value(12)));
        QVERIFY(!decodeDate(json::object{{"__type", "Date"}}));
    }

    // The hand-written ISO writer against Qt's own, at the edges of its range
    // and of days, months, leap years, and for local and UTC inputs.
    // clang-format off
    void isoTextsMatchQt_data() {
        // Each row is an instant in epoch milliseconds; the test renders that instant in several
        // time zones.
        QTest::addColumn<qint64>("ms");
        QTest::newRow("epoch") << qint64(0);
        // A negative count must print as the previous day at .999, so the writer has to round
        // toward earlier times, not toward zero.
        QTest::newRow("one ms before the epoch") << qint64(-1);
        // 1900 is divisible by 100 but not by 400, so it has no 29 February; an off-by-one leap
        // rule would shift this row by a day.
        QTest::newRow("1900 leap-year rule") << QDateTime(QDate(1900, 3, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        QTest::newRow("29 February 2000") << QDateTime(QDate(2000, 2, 29), QTime(23, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch();
        QTest::newRow("31 December 2026") << QDateTime(QDate(2026, 12, 31), QTime(12, 0, 0, 5), Qt::UTC).toMSecsSinceEpoch();
        QTest::newRow("year 1") << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        QTest::newRow("year 9999") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch();
        // For years outside four digits the expected text is simply what Qt produces, so isoUtc
        // must follow Qt's format there too.
        QTest::newRow("year 10000 (Qt writes it)") << QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        QTest::newRow("before year 1 (Qt writes it)") << QDateTime(QDate(0, 12, 31), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    }
    // clang-format on
    void isoTextsMatchQt() {
        QFETCH(qint64, ms);
        const QDateTime utc = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        // The same instant given in UTC, in system local time and in a named zone must all give
        // the UTC text, so isoUtc converts to UTC before formatting.
        QCOMPARE(isoUtc(utc), utc.toString(Qt::ISODateWithMs));
        QCOMPARE(isoUtc(utc.toLocalTime()), utc.toString(Qt::ISODateWithMs));
        QCOMPARE(isoUtc(utc.toTimeZone(QTimeZone("Asia/Shanghai"))), utc.toString(Qt::ISODateWithMs));
    }

    // Copies share their content until one changes; a change never shows in
    // another copy, whichever side makes it.
    void copiesAreIndependent() {
        // ParseObject behaves as a value: copies look independent, whichever copy is changed.
        ParseObject a(QStringLiteral("Task"));
        a.set("name", QStringLiteral("first"));
        a.setAcl(ParseACL::forUser("u1"));
        // b starts with a's name and ACL; the changes below go to b only.
        ParseObject b = a;
        b.set("name", QStringLiteral("second"));
        b.setObjectId(QStringLiteral("x1"));
        QCOMPARE(a.getString("name"), QString("first"));
        QCOMPARE(b.getString("name"), QString("second"));
        QVERIFY(a.objectId().isEmpty());
        ParseObject c = b;
        // readJson replaces every field instead of merging: c loses "name", takes the new id and
        // "note", and keeps its class name.
        c.readJson(json::object{{"objectId", "x2"}, {"note", "n"}});
        QCOMPARE(b.getString("name"), QString("second"));
        QVERIFY(!c.has("name"));
        QCOMPARE(c.className(), QString("Task"));
        // Dirty state belongs to each copy, so clearing it in b leaves a still dirty.
        b.clearDirty();
        QVERIFY(!b.isDirty());
        QVERIFY(a.isDirty());
        // Reading an object's own fields back into it keeps them.
        c.readJson(c.fields());
        QCOMPARE(c.getString("note"), QString("n"));
        ParseObject moved = std::move(c);
        QCOMPARE(moved.getString("note"), QString("n"));
        // After the move c has no fields, yet it can still be assigned to below.
        QVERIFY(c.fields().empty());  // NOLINT: a moved-from object is empty
        c.set("name", QStringLiteral("reused"));
        QCOMPARE(c.getString("name"), QString("reused"));
        // The ACL set before the first copy is still in a after all the changes to b and c.
        QVERIFY(a.acl() && a.acl()->readAccess("u1"));
    }

    // clang-format off
    void safeFileNames_data() {
        // Each row pairs a name as given with the name that safeName must return.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "photo-1.final_v2.png" << "photo-1.final_v2.png";
        // Spaces and slashes become underscores while dots stay, so ".." inside the name can no
        // longer act as a path step.
        QTest::newRow("blanks and slashes") << "my pic/../x.jpg" << "my_pic_.._x.jpg";
        // Each non-ASCII character becomes one underscore.
        QTest::newRow("chinese") << "图片.png" << "__.png";
        // The emoji is a surrogate pair, two QChars, yet it yields a single underscore, so the
        // code counts code points.
        QTest::newRow("emoji counts once") << "a😀.gif" << "a_.gif";
        // A name left with nothing usable falls back to "file".
        QTest::newRow("only dots") << ".." << "file";
        // Leading dots and dashes are stripped rather than replaced.
        QTest::newRow("leading dot and dash") << ".-hidden" << "hidden";
        QTest::newRow("empty") << "" << "file";
        QTest::newRow("query characters") << "a?b#c%d&e.txt" << "a_b_c_d_e.txt";
        // 200 x's plus ".jpeg" is cut to 123 x's plus ".jpeg", which is 128 characters: the stem
        // is trimmed and the extension kept.
        QTest::newRow("too long keeps extension") << QString(200, 'x') + ".jpeg" << QString(123, 'x') + ".jpeg";
    }
    // clang-format on
    void safeFileNames() {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(ParseFile::safeName(name), safe);
    }

    // createBody sends every field, while updateBody sends only dirty keys, or every field when
    // the object has never been read from the server.
    void createSendsEverythingUpdateOnlyChanges() {
        ParseObject o("Task");
        o.set("name", "write report");
        o.set("level", 2);
        o.set("tags", QStringList{"work", "urgent"});
        o.set("picture", ParseFile{"a.png", "http://x/a.png"});
        o.set("owner", ParsePointer{"_User", "u1"});
        o.setAcl(ParseACL::forUser("u1"));
        o.set("objectId", "");  // goes to the id, not the fields
        // Fields come out in the order they were first set, with ACL last and no objectId. Files
        // and pointers are written as typed objects carrying __type.
        QCOMPARE(text(o.createBody()),
                 QString("{\"name\":\"write report\",\"level\":2,\"tags\":[\"work\",\"urgent\"],"
                         "\"picture\":{\"__type\":\"File\",\"name\":\"a.png\",\"url\":\"http://x/a.png\"},"
                         "\"owner\":{\"__type\":\"Pointer\",\"className\":\"_User\",\"objectId\":\"u1\"},"
                         "\"ACL\":{\"u1\":{\"read\":true,\"write\":true}}}"));
        // Never read from the server: an update sends every field too, and
        // a removed one as a deletion.
        ParseObject local = o;
        // Unsetting a field of a copy records a deletion for it in that copy only.
        local.unset("owner");
        local.set("level", 3);
        // Setting "level" a second time keeps its first place in the order, and "owner" stays
        // listed because its removal still has to be sent.
        QCOMPARE(local.dirtyKeys(), QStringList({"name", "level", "tags", "picture", "owner"}));
        // updateBody is built from dirty keys in dirtyKeys order, so "level" keeps its second
        // place with the new value.
        QVERIFY(text(local.updateBody()).startsWith("{\"name\":\"write report\",\"level\":3,\"tags\":"));
        QVERIFY(text(local.updateBody()).contains("\"owner\":{\"__op\":\"Delete\"}"));
        local.clearDirty();
        QVERIFY(!local.isDirty());
        local.set("note", "n");
        QCOMPARE(local.dirtyKeys(), QStringList({"note"}));
        // The original still has its own dirty keys, which clearing and changing the copy did not
        // touch.
        QCOMPARE(o.dirtyKeys(), QStringList({"name", "level", "tags", "picture", "owner"}));

        // Reading a server answer sets the id, replaces the fields and clears dirty state, so the
        // update body becomes empty.
        o.readJson(jsonutil::parse(
                       std::string_view(
                           "{\"objectId\":\"t1\",\"createdAt\":\"2024-01-01T00:00:00.000Z\",\"name\":\"a\",\"level\":1,"
                           "\"note\":\"n\",\"ACL\":{\"u1\":{\"read\":true,\"write\":true}}}"))
                       ->as_object());
        QCOMPARE(o.objectId(), QString("t1"));
        QVERIFY(!o.isDirty());
        QCOMPARE(text(o.updateBody()), QString("{}"));
        o.set("level", 3);
        o.unset("note");
        // Unsetting a key the object does not have marks nothing dirty.
        o.unset("missing");
        QCOMPARE(o.dirtyKeys(), QStringList({"level", "note"}));
        QCOMPARE(text(o.updateBody()), QString("{\"level\":3,\"note\":{\"__op\":\"Delete\"}}"));
        // Clearing the ACL adds an ACL deletion after the field changes.
        o.clearAcl();
        QCOMPARE(text(o.updateBody()),
                 QString("{\"level\":3,\"note\":{\"__op\":\"Delete\"},\"ACL\":{\"__op\":\"Delete\"}}"));
        // markAllDirty adds the present fields in field order ahead of the pending deletions.
        // "note" and "ACL" keep their Delete operations and "level" keeps its new value.
        o.markAllDirty();
        QCOMPARE(text(o.updateBody()),
                 QString("{\"name\":\"a\",\"level\":3,\"note\":{\"__op\":\"Delete\"},\"ACL\":{\"__op\":\"Delete\"}}"));
    }

    void typedReads() {
        // fromJson takes the class name separately, because the fields carry none.
        ParseObject o = ParseObject::fromJson(
            json::parse(
                "{\"n\":3,\"d\":2.5,\"whole\":4.0,\"b\":true,\"s\":\"x\",\"l\":[\"a\",\"b\"],\"mixed\":[\"a\",1],"
                "\"when\":{\"__type\":\"Date\",\"iso\":\"2024-01-01T00:00:00.000Z\"},"
                "\"inc\":{\"__type\":\"Object\",\"className\":\"Task\",\"objectId\":\"t9\",\"name\":\"x\"}}")
                .as_object(),
            "Note");
        QCOMPARE(o.className(), QString("Note"));
        QCOMPARE(*o.getInt("n"), 3);
        // A double with no fraction reads as an int, while 2.5 below does not.
        QCOMPARE(*o.getInt("whole"), 4);
        QVERIFY(!o.getInt("d"));
        // Ints widen to double, but no number reads as a string.
        QCOMPARE(*o.getDouble("n"), 3.0);
        QVERIFY(!o.getString("n"));
        QCOMPARE(*o.getBool("b"), true);
        QCOMPARE(*o.getStringList("l"), QStringList({"a", "b"}));
        // A list with any non-string element gives no string list at all, not a partial one.
        QVERIFY(!o.getStringList("mixed"));
        QCOMPARE(o.getDate("when")->toUTC(), QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()));
        // getPointer also accepts an included full object (__type Object) and takes its class and
        // id from it.
        QCOMPARE(*o.getPointer("inc"), (ParsePointer{"Task", "t9"}));
        // The included object is built with the class from the JSON, and the __type marker does
        // not stay as a field.
        const auto inc = o.getIncludedObject("inc");
        QVERIFY(inc);
        QCOMPARE(inc->className(), QString("Task"));
        QCOMPARE(*inc->getString("name"), QString("x"));
        QVERIFY(!inc->has("__type"));
    }

    void userKeepsPasswordOutOfItsJson() {
        // createBody carries the password, since sign-up has to send it.
        ParseUser u("ann@example.com", "s3cret!", "ann@example.com");
        QVERIFY(text(u.createBody()).contains("\"password\":\"s3cret!\""));
        u.setSessionToken("r:tok");
        // toJson, unlike createBody, leaves the password out but keeps the session token.
        QVERIFY(!text(u.toJson()).contains("s3cret!"));
        QVERIFY(text(u.toJson()).contains("\"sessionToken\":\"r:tok\""));

        // The session token is taken out of the fields into its own property, and a password in
        // the server's JSON is dropped.
        const ParseUser read = ParseUser::fromJson(
            json::parse("{\"objectId\":\"u1\",\"username\":\"bob\",\"password\":\"leak\",\"sessionToken\":\"r:x\"}")
                .as_object());
        QCOMPARE(read.sessionToken(), QString("r:x"));
        QVERIFY(!read.has("password"));
        QVERIFY(!read.has("sessionToken"));
        QCOMPARE(read.username(), QString("bob"));
    }

    // Builds one query with every kind of constraint and option, then checks the parameter list
    // produced from it.
    void queryParameters() {
        const QDateTime from(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
        ParseQuery q("Task");
        q.whereEqualTo("deleted", false)
            .whereGreaterThanOrEqualTo("startTime", from)
            .whereLessThan("level", 3)
            .whereGreaterThan("level", 0)
            .whereContainedIn("tags", {"a", "b"})
            .whereExists("name")
            .whereDoesNotExist("picture")
            .whereNotEqualTo("name", "")
            .orderByDescending("level")
            .addAscendingOrder("createdAt")
            .include("owner")
            .selectKeys({"name", "level"})
            .limit(50)
            .skip(10);
        // parameters() gives an ordered list: where, order, include, keys, limit, skip.
        const auto p = q.parameters();
        QCOMPARE(p.size(), 6);
        QCOMPARE(p[0].first, QString("where"));
        // Constraints on the same key merge into one object, as with $lt and $gt on level, or
        // $exists and $ne on name. An equality stays a bare value.
        QCOMPARE(p[0].second, QString("{\"deleted\":false,\"startTime\":{\"$gte\":{\"__type\":\"Date\",\"iso\":\"2024-"
                                      "01-01T00:00:00.000Z\"}},"
                                      "\"level\":{\"$lt\":3,\"$gt\":0},\"tags\":{\"$in\":[\"a\",\"b\"]},"
                                      "\"name\":{\"$exists\":true,\"$ne\":\"\"},\"picture\":{\"$exists\":false}}"));
        // orderByDescending puts a minus sign before the key, and addAscendingOrder appends its
        // key after a comma.
        QCOMPARE(p[1], (QPair<QString, QString>("order", "-level,createdAt")));
        QCOMPARE(p[2], (QPair<QString, QString>("include", "owner")));
        QCOMPARE(p[3], (QPair<QString, QString>("keys", "name,level")));
        QCOMPARE(p[4], (QPair<QString, QString>("limit", "50")));
        QCOMPARE(p[5], (QPair<QString, QString>("skip", "10")));

        // An equality replaces the operators; an operator after an equality
        // on a pointer does not merge into the pointer.
        q.whereEqualTo("level", 2);
        // The not-equal replaces the pointer equality on "owner" rather than merging into it, as
        // the check below shows.
        q.whereEqualTo("owner", ParsePointer{"_User", "u1"}).whereNotEqualTo("owner", nullptr);
        // parameters(true) asks for a count: after "where" it gives only count=1 and limit=0,
        // dropping order, include, keys and skip.
        const QString where = q.parameters(true)[0].second;
        QVERIFY(where.contains("\"level\":2"));
        QVERIFY(where.contains("\"owner\":{\"$ne\":null}"));
        QCOMPARE(q.parameters(true).mid(1), (QList<QPair<QString, QString>>{{"count", "1"}, {"limit", "0"}}));
    }
};

// Runs the slots under a QCoreApplication. The moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(ParseEncodingTest)
#include "parse_encoding_test.moc"
