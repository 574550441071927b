#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <map>

#include "docdb/database.h"
#include "docdb/xxtea_codec.h"

using namespace docdb;
namespace json = boost::json;

class CrashTest : public QObject {
    Q_OBJECT
private slots:
    // The writer is killed at random moments of appends and compactions;
    // after each kill every record it reported as committed must be there,
    // with that write or a later one.
    void everyCommittedRecordSurvivesAKill_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("appends") << "append";
        QTest::newRow("compactions") << "compact";
    }
    void everyCommittedRecordSurvivesAKill() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString path = tmp.filePath("parse/parse_tarnvel.db");
        std::map<std::pair<std::string, std::string>, std::int64_t> committed;
        auto* rng = QRandomGenerator::global();
        int compactedRuns = 0;
        for (int run = 0; run < 14; ++run) {
            QProcess child;
            child.start(QStringLiteral(DOCDB_CRASH_CHILD), {path, mode, QString::number(rng->generate() % 100000)});
            QVERIFY(child.waitForStarted());
            // Kill only once the writer is under way, so that a slow or busy
            // machine still kills it in the middle of its work.
            QByteArray out;
            QElapsedTimer waited;
            waited.start();
            while (!out.contains('\n') && waited.elapsed() < 30000) {
                child.waitForReadyRead(100);
                out += child.readAllStandardOutput();
            }
            QVERIFY2(out.contains('\n'), "the writer committed nothing within 30 s");
            // Compactions come every hundred commits: give them time to start.
            QThread::msleep(rng->bounded(mode == "compact" ? 800 : 250));
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            out += child.readAllStandardOutput();
            // A line cut by the kill was never reported whole: ignore it.
            if (!out.endsWith('\n')) out.truncate(out.lastIndexOf('\n') + 1);
            const QList<QByteArray> lines = out.split('\n');
            int reported = 0;
            for (const QByteArray& line : lines) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() != 3) continue;
                auto& seq = committed[{parts[0].toStdString(), parts[1].toStdString()}];
                seq = std::max<std::int64_t>(seq, parts[2].toLongLong());
                ++reported;
            }
            if (QFile::exists(QFileInfo(path).absolutePath() + "/~parse_tarnvel.db")) ++compactedRuns;

            auto db = Database::open(path.toStdString(),
                                     {std::make_shared<XxteaCodec>(QStringLiteral("kbwQT4816")), 1});
            for (const auto& [where, seq] : committed) {
                Store store = db->store(where.first == "-" ? std::string() : where.first);
                const RecordKey key = where.second.starts_with("s:") ? RecordKey(where.second.substr(2))
                                                                     : RecordKey(std::stoll(where.second));
                const json::value* v = store.peek(key);
                QVERIFY2(v,
                         (where.first + " " + where.second + " is missing after run " + std::to_string(run)).c_str());
                QVERIFY(v->at("seq").as_int64() >= seq);
            }
        }
        QVERIFY(!committed.empty());
        if (mode == "compact") qInfo("killed during a compaction in %d of 14 runs", compactedRuns);
    }
};

QTEST_GUILESS_MAIN(CrashTest)
#include "crash_test.moc"
