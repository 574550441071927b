/*
 * Tests the audio player, which loads its media module only when the first player is made. Before
 * that, neither the module nor Qt Multimedia may be mapped. A missing or unusable module makes
 * createPlayer return null, with one message on stderr giving the reason and the folder; later
 * calls stay silent. Once the module is loaded its folder is fixed, and the shared player_ then
 * covers source, looping, the end of a play and destruction while playing. The slots share files_
 * and player_ and rely on QTest running them in the order they are declared.
 */
#include <QDataStream>
#include <QFile>
#include <QLibraryInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "audio/player.h"
#include "support/capture_stderr.h"
#include "support/mapped_files.h"

namespace {

// A short mono 8 kHz 16-bit WAV file of silence.
QByteArray silentWav(int milliseconds) {
    // At 8000 16-bit samples a second, each millisecond takes 16 bytes. Multiplying before
    // dividing keeps the result exact: 200 ms gives 8000 * 2 * 200 / 1000 = 3200 bytes of samples.
    const quint32 rate = 8000;
    const quint32 dataSize = rate * 2 * milliseconds / 1000;
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    // The RIFF size counts what follows this field: "WAVE", the 24-byte fmt chunk and the 8-byte
    // data header make 36 bytes, plus the samples.
    s << quint32(36 + dataSize);
    s.writeRawData("WAVEfmt ", 8);
    // The fmt chunk: 16 bytes long, PCM, one channel, the sample rate, bytes per second (rate *
    // 2), 2 bytes per frame, 16 bits per sample.
    s << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << dataSize;
    // Zero samples are silence for 16-bit PCM, so the data chunk is just dataSize zero bytes.
    out.append(QByteArray(int(dataSize), '\0'));
    return out;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    // qFatal ends the whole test run, because every later check would read a file that is not
    // there. A short write counts as failure too.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write a test file");
    return f.fileName();
}

}  // namespace

// The player and the loading of its module. The slots run in order: the
// module is loaded only from theFirstPlayerLoadsTheModule on.
class PlayerTest : public QObject {
    Q_OBJECT
    QTemporaryDir files_;
    std::unique_ptr<audio::Player> player_;

private slots:
    void nothingIsLoadedBeforeTheFirstPlayer() {
        QVERIFY(QFileInfo(audio::modulePath()).isFile());
        QCOMPARE(QFileInfo(audio::modulePath()).absolutePath(), QCoreApplication::applicationDirPath());
        QVERIFY(!audio::isModuleLoaded());
        // Linking the player code must not pull in Qt Multimedia or the module; only createPlayer
        // may.
        QVERIFY(!isMapped(QStringLiteral("libQt6Multimedia")));
        QVERIFY(!isMapped(audio::modulePath()));
    }

    // clang-format off
    void aMissingOrBrokenModuleFailsOnceAndLoudly_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << "is missing";
        // A file that starts like a shared library but holds nothing loadable, repeated 40 times
        // so its size is not trivially small.
        QTest::newRow("not a library") << QByteArray("\x7f" "ELF and then nothing").repeated(40)
                                       << "cannot load the module";
        // A Qt plugin of another kind: Qt's own picture format plugin for SVG.
        QFile other(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/imageformats/libqsvg.so");
        // This row exists only where Qt's SVG image plugin is installed; elsewhere the case is
        // simply absent.
        if (other.open(QIODevice::ReadOnly))
            QTest::newRow("another kind of plugin") << other.readAll() << "it is not an audio module";
    }
    // clang-format on
    void aMissingOrBrokenModuleFailsOnceAndLoudly() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        // For the "missing" row nothing is written, so the folder holds no module at all.
        if (!bytes.isEmpty()) writeFile(folder, QFileInfo(audio::modulePath()).fileName(), bytes);
        // The module is not loaded yet, so redirecting its folder is still accepted.
        QVERIFY(audio::setModuleFolderForTesting(folder.path()));
        audio::Player* player = nullptr;
        // captureStderr returns everything the call wrote to stderr, so the log can be checked for
        // the reason and the folder.
        const QByteArray log = captureStderr([&] { player = audio::createPlayer(this); });
        QVERIFY(player == nullptr);
        QVERIFY2(log.contains("no sound can be played"), log.constData());
        QVERIFY2(log.contains(reason.toUtf8()), log.constData());
        QVERIFY2(log.contains(folder.path().toUtf8()), log.constData());
        // Later calls fail at once and say nothing more.
        QCOMPARE(captureStderr([&] { player = audio::createPlayer(this); }), QByteArray());
        QVERIFY(player == nullptr);
        QVERIFY(!audio::isModuleLoaded());
        QVERIFY(!isMapped(QStringLiteral("libQt6Multimedia")));
        // An empty folder puts the lookup back in the application's directory, so that
        // theFirstPlayerLoadsTheModule finds the real module.
        QVERIFY(audio::setModuleFolderForTesting(QString()));
    }

    void theFirstPlayerLoadsTheModule() {
        // With no parent, the player is owned only by player_, which keeps it for the slots that
        // follow.
        player_.reset(audio::createPlayer(nullptr));
        QVERIFY(player_);
        QVERIFY(audio::isModuleLoaded());
        QVERIFY(isMapped(audio::modulePath()));
        QVERIFY(isMapped(QStringLiteral("libQt6Multimedia")));
        // Once loaded, the module stays where it is.
        QVERIFY(!audio::setModuleFolderForTesting(files_.path()));
        QCOMPARE(QFileInfo(audio::modulePath()).absolutePath(), QCoreApplication::applicationDirPath());
        // Each call makes a separate player even though the module is shared; second is destroyed
        // when this slot ends.
        std::unique_ptr<audio::Player> second(audio::createPlayer(nullptr));
        QVERIFY(second && second.get() != player_.get());
    }

    void aNewPlayerIsStoppedWithoutSource() {
        QCOMPARE(player_->state(), audio::State::Stopped);
        QCOMPARE(player_->source(), QString());
        const QString file = writeFile(files_, "quiet.wav", silentWav(200));
        player_->setSource(file);
        QCOMPARE(player_->source(), file);
        // stop() on a player that never played leaves it Stopped and keeps its source.
        player_->stop();
        QCOMPARE(player_->state(), audio::State::Stopped);
    }

    // clang-format off
    void aPlayEnds_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("playable");
        QTest::newRow("a short sound") << silentWav(150) << true;
        QTest::newRow("a damaged file") << QByteArray("not a sound ").repeated(200) << false;
    }
    // clang-format on
    void aPlayEnds() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, playable);
        if (!player_->isAvailable()) QSKIP("no media backend here");
        // The file is named after the data tag, so the two rows write separate files, such as "a
        // short sound.wav".
        const QString file = writeFile(files_, QString("%1.wav").arg(QTest::currentDataTag()), bytes);
        QSignalSpy ended(player_.get(), &audio::Player::ended);
        QSignalSpy errors(player_.get(), &audio::Player::errorOccurred);
        player_->setLooping(false);
        player_->setSource(file);
        player_->play();
        // ended must arrive for the damaged file as well, so the wait works for both rows; the
        // damaged row then stops checking.
        QTRY_VERIFY_WITH_TIMEOUT(ended.size() >= 1, 10000);
        if (!playable) return;
        QCOMPARE(errors.size(), 0);
        // A sound that played to its end needs no stop.
        QTRY_COMPARE(player_->state(), audio::State::Stopped);
        QCOMPARE(ended.size(), 1);
    }

    void destroyingAPlayingPlayerIsQuiet() {
        if (!player_->isAvailable()) QSKIP("no media backend here");
        player_->setSource(writeFile(files_, "long.wav", silentWav(2000)));
        player_->setLooping(true);
        QSignalSpy ended(player_.get(), &audio::Player::ended);
        player_->play();
        QTest::qWait(100);
        // The player is destroyed while looping a 2 s sound it started 100 ms earlier; destruction
        // must not emit ended.
        player_.reset();
        QCOMPARE(ended.size(), 0);
    }
};

QTEST_GUILESS_MAIN(PlayerTest)
#include "player_test.moc"
