/*
 * Tests TranslationService: a JSON table of per-language maps from key to text, map selection by
 * locale name, and tr falling back from the selected map to Chinese and then to the key itself.
 * loadTable replaces the table for the whole process, so init puts back the built-in table and
 * Chinese before every test. The key list is checked against a file whose path comes from
 * TRANSLATION_KEYS_FILE. initTestCase runs before any test reads the table, to check how prefetch
 * and loadTable interact.
 */
#include <QFile>
#include <QSet>
#include <QtTest>

#include "core/translations/translation_service.h"

// The built-in table and the lookup with its fallbacks.
class TranslationTest : public QObject {
    Q_OBJECT

private:
    // Reads one key per non-blank line, trimmed. An unreadable file gives an empty list, so the
    // count check fails instead of the test crashing.
    static QStringList expectedKeys() {
        QFile file(QStringLiteral(TRANSLATION_KEYS_FILE));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        QStringList keys;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty()) keys.append(QString::fromUtf8(line.trimmed()));
        return keys;
    }

private Q_SLOTS:
    // Before anything reads the table: the built-in table read ahead on a
    // thread never replaces one given meanwhile, and is the table once taken.
    void initTestCase() {
        // prefetch reads the built-in table on a thread. The table given right after must still be
        // in use whenever that thread finishes.
        TranslationService::prefetch();
        QVERIFY(TranslationService::loadTable(QByteArray(R"({"en": {"app_name": "Given"}, "zh": {}})")));
        TranslationService::setLanguage(QStringLiteral("en"));
        QCOMPARE(TranslationService::tr("app_name"), QStringLiteral("Given"));
        // The given table has a single English key, so a count of one shows it was not replaced.
        QCOMPARE(TranslationService::keys(QStringLiteral("en")).size(), 1);
        // Asking again once a table is there starts nothing.
        TranslationService::prefetch();
        QCOMPARE(TranslationService::tr("app_name"), QStringLiteral("Given"));
    }
    void init() {
        // Undoes any loadTable from the previous test.
        TranslationService::useBuiltInTable();
        TranslationService::setLanguage(QStringLiteral("zh"));
    }
    void cleanupTestCase() {
        TranslationService::useBuiltInTable();
        TranslationService::setLanguage(QStringLiteral("zh"));
    }

    void tableHoldsExactlyTheKeysInOrder() {
        const QStringList expected = expectedKeys();
        // The file lists 612 keys, all of them distinct. Both language maps must list exactly
        // these keys in this order.
        QCOMPARE(expected.size(), 612);
        QCOMPARE(QSet<QString>(expected.begin(), expected.end()).size(), 612);
        QCOMPARE(TranslationService::keys(QStringLiteral("en")), expected);
        QCOMPARE(TranslationService::keys(QStringLiteral("zh")), expected);
    }

    void everyLocaleNameSelectsItsMap() {
        // textMap returns a pointer, so equal results mean the same map. Country and script
        // suffixes select the base language.
        QCOMPARE(TranslationService::textMap(QStringLiteral("en_US")),
                 TranslationService::textMap(QStringLiteral("en")));
        QCOMPARE(TranslationService::textMap(QStringLiteral("zh_CN")),
                 TranslationService::textMap(QStringLiteral("zh")));
        QCOMPARE(TranslationService::textMap(QStringLiteral("zh_Hans_CN")),
                 TranslationService::textMap(QStringLiteral("zh")));
        QVERIFY(TranslationService::textMap(QStringLiteral("en")) != TranslationService::textMap(QStringLiteral("zh")));
        // An unsupported language has no map at all.
        QVERIFY(TranslationService::textMap(QStringLiteral("fr")) == nullptr);
    }

    void onlyTheCounterSuffixesAreEmpty() {
        const QSet<QString> emptyInEnglish{QStringLiteral("ge"), QStringLiteral("has_been")};
        const auto* en = TranslationService::textMap(QStringLiteral("en"));
        const auto* zh = TranslationService::textMap(QStringLiteral("zh"));
        QVERIFY(en && zh);
        // In English only the counter suffixes "ge" and "has_been" may be empty, and every other
        // text must be non-empty.
        for (auto it = en->constBegin(); it != en->constEnd(); ++it)
            QVERIFY2(it.value().isEmpty() == emptyInEnglish.contains(it.key()), qPrintable(it.key()));
        for (auto it = zh->constBegin(); it != zh->constEnd(); ++it)
            QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
        // No Chinese text may contain "://".
        for (const QString& key : TranslationService::keys(QStringLiteral("zh")))
            QVERIFY2(!zh->value(key).contains(QLatin1String("://")), qPrintable(key));
    }

    // Texts fixed elsewhere in the application; a null Chinese column means
    // only the English text is fixed.
    // clang-format off
    void givenTexts_data() {
        // The row tag is the key; givenTexts reads it back with currentDataTag.
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        auto row = [](const char* key, const char* en, const char* zh) {
            // A nullptr Chinese text becomes a null QString, which givenTexts takes as "check
            // English only".
            QTest::newRow(key) << QString::fromUtf8(en) << (zh ? QString::fromUtf8(zh) : QString());
        };
        row("app_name", "MORVIK LIST", "墨岚清单");
        row("app_name_domestic_store", "MORVIK LIST", "墨岚清单");
        row("language", "Language", "语言");
        row("auto", "Follow System", "跟随系统");
        row("light", "Light", "亮白");
        row("dark", "Dark", "暗黑");
        row("custom", "Personalized", "个性化");
        row("tomato_clock", "Pomodoro", "番茄钟");
        row("task_list", "Events", "待办");
        row("statistical", "Data", "统计");
        row("urgent_important", "Important Urgent", "重要紧急");
        row("not_urgent_important", "Important NOT Urgent", "重要不紧急");
        row("urgent_not_important", "Urgent NOT Important", "紧急不重要");
        row("not_urgent_not_important", "NOT Important NOT Urgent", "不重要不紧急");
        row("important_urgent_abbr", "Imp. Ugt.", "重要紧急");
        row("important_not_urgent_abbr", "Imp. NOT Ugt.", "重要不紧急");
        row("urgent_not_important_abbr", "Ugt. NOT Imp.", "紧急不重要");
        row("not_important_not_urgent_abbr", "NOT Imp. NOT Ugt.", "不重要不紧急");
        row("ge", "", " 个");
        row("seconds", " SEC", "秒");
        row("minutes", " MIN", "分钟");
        row("morning", "M", "早");
        row("evening", "E", "晚");
        row("delete", "Delete", "删  除");
        row("slogan", "Passion Changes Life", "激情改变人生");
        row("synchronized", "Synced", "已同步");
        row("share_content", "MORVIK LIST：Simple time management application, do one thing at a time!",
            "墨岚清单：简单易行的时间管理应用，一次只做一件事哦~");
        row("and", " and ", nullptr);
        row("has_been", "", "已于");
        row("done2", "Done", "完成");
        row("cancel", "Cancel", "取消");
        row("confirm", "Confirm", "确认");
        row("none", "Mute", "静音");
        row("urban_rain", "Urban Rain", "都市之雨");
        row("mine", "Mine", "雷");
        row("schedule", "Schedule", "日程表");
        row("schedules_week", "Schedule - Week", "作息时间表 - 周");
        row("sun", "Sun.", "日");
        row("mon", "Mon.", "一");
        row("schedule_demo", "Schedule - examples", "作息时间表 - 示例");
        row("study_english", "To learn English", "学英语");
        row("me_login", "Me\nLogin", nullptr);
        row("minimalism_hint", "The gear beside + on the board, or Me>Quadrant Setting\nYou can go to setting page again.", nullptr);
        row("ignore_items", "Ignore Items：", nullptr);
        row("save_picture", "Saved！", nullptr);
        row("input_valid_password", "Please enter 6～20 letters and numbers", "请输入6～20位的字母和数字组合");
        row("play_phone_alert", "The next time play your phone, the tomato clock will automatically stop!",
            "下次玩手机会自动终止本轮番茄钟哦！");
        row("play_phone_over", "The tomato clock has expired!", "好可惜，本轮番茄钟已终止！");
        row("start_rest", "Rest", "开始休息");
        row("tutorial_tomato", "Pomodoro Tutorial", "番茄钟工作法-使用教程");
        row("tomato_time_countdown", "Tomato Time - Countdown Mode", "番茄钟时间-倒计时模式");
        row("pause_focus_music", "Pause to focus on music in the background", "APP后台时暂停专注音乐");
        row("default_title", "Default Title", "无标题");
        row("multi_rows_display", "MultiRows Toolbar", "多行工具栏");
        row("today_summary", "Today's summary", "今日总结");
        row("reset_my_list", "Reset 'My List'", nullptr);
        row("finished_count_last_two_weeks", "Events Finished Count(Last 2 Weeks)", nullptr);
        row("reminder_default", "Reminder, DEFAULT: no reminder. reminder will be reminded only once, not repeatedly.", nullptr);
        row("sound_not_work_text2", "[Notification]", nullptr);
        row("sound_not_work_text3", ".", nullptr);
        row("live", "Live", "生活");
        row("first_choose_task", "Select a Event", "选择事项");
        row("not_yet", "NO", "暂不");
        row("nothing_event", "No Event", nullptr);
    }
    // clang-format on
    void givenTexts() {
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // The data tag is the translation key.
        const QString key = QString::fromUtf8(QTest::currentDataTag());
        TranslationService::setLanguage(QStringLiteral("en"));
        QCOMPARE(TranslationService::tr(key), english);
        // Only a null Chinese column skips the check.
        if (!chinese.isNull()) {
            TranslationService::setLanguage(QStringLiteral("zh"));
            QCOMPARE(TranslationService::tr(key), chinese);
        }
    }

    // clang-format off
    void lookupFallsBackToChineseThenToTheKey_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // The rows cover a hit in the own map, a fallback to Chinese, a fallback to the key, and
        // an empty English text counting as found. An unknown language reads the Chinese map, and
        // a language with a country reads its base map.
        QTest::newRow("own language") << "en" << "both" << "Both";
        QTest::newRow("chinese map") << "zh" << "both" << "两者";
        QTest::newRow("missing in english") << "en" << "zh_only" << "仅中文";
        QTest::newRow("missing everywhere") << "en" << "nowhere" << "nowhere";
        QTest::newRow("missing in chinese") << "zh" << "en_only" << "en_only";
        QTest::newRow("empty text counts as found") << "en" << "empty" << "";
        QTest::newRow("unknown language") << "fr" << "both" << "两者";
        QTest::newRow("language with country") << "en_US" << "both" << "Both";
    }
    // clang-format on
    void lookupFallsBackToChineseThenToTheKey() {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Each row loads this small table, which replaces the built-in one until the next init.
        const QByteArray table = QStringLiteral(
                                     "{\"en\": {\"both\": \"Both\", \"en_only\": \"English\", \"empty\": \"\"},"
                                     " \"zh\": {\"both\": \"两者\", \"zh_only\": \"仅中文\", \"empty\": \"空\"}}")
                                     .toUtf8();
        QVERIFY(TranslationService::loadTable(table));
        TranslationService::setLanguage(language);
        const QString text = TranslationService::tr(key);
        QCOMPARE(text, expected);
        // Even a found empty text comes back as an empty string, not a null one.
        QVERIFY(!text.isNull());
    }

    void malformedTableKeepsTheCurrentOne() {
        TranslationService::setLanguage(QStringLiteral("en"));
        // Truncated JSON is rejected with false, and the current table stays in place.
        QVERIFY(!TranslationService::loadTable(QByteArray("{\"en\": {\"app_name\": ")));
        QCOMPARE(TranslationService::tr("app_name"), QStringLiteral("MORVIK LIST"));
        // The built-in table is still fully there, with all 612 English keys.
        QCOMPARE(TranslationService::keys(QStringLiteral("en")).size(), 612);
    }
};

QTEST_GUILESS_MAIN(TranslationTest)
#include "translation_test.moc"
