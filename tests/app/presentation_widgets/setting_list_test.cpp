#include <QLabel>
#include <QTest>
#include "presentation/widgets/select_icon_button.h"
#include <QVBoxLayout>

#include "jsonutil/json_util.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/setting_model.h"
#include "presentation/widgets/toggle_switch.h"
#include "presentation/widgets/view_palette.h"

namespace {

SettingItemModel item(int id, SettingItemType type = SettingItemType::NORMAL, QString desc = {}) {
    SettingItemModel m;
    m.id = id;
    m.type = type;
    m.title = QString("title_%1").arg(id);
    m.desc = desc;
    return m;
}

// A row shown in a window of list width, with its taps and switch changes
// recorded.
struct Row {
    QWidget window;
    SettingListItemWidget* row;
    QList<int> taps;
    QList<bool> switches;
    Row(SettingItemModel m, int index = 1, SettingLayoutType layout = SettingLayoutType::LIST,
        QWidget* custom = nullptr) {
        auto* l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        row = new SettingListItemWidget(
            index, std::move(m), [this](const SettingItemModel& it) { taps << it.id; }, layout,
            [this](const SettingItemModel&, bool on) { switches << on; }, custom);
        l->addWidget(row);
        l->addStretch();
        window.resize(400, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    void clickOn(QWidget* part) {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, part->mapTo(&window, part->rect().center()));
    }
};

}  // namespace

class SettingListTest : public QObject {
    Q_OBJECT

private slots:
    void iconByItemId_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("icon");
        QTest::newRow("language") << 10010 << "translate";
        QTest::newRow("theme") << 11014 << "brush";
        QTest::newRow("about") << 12017 << "hourglass_empty";
        QTest::newRow("recycle bin") << 20101 << "delete";
        QTest::newRow("statistics") << 21001 << "bar_chart";
        QTest::newRow("sort by time added") << 20202 << "view_carousel";
        QTest::newRow("outside the table") << 30000 << "";
        QTest::newRow("zero") << 0 << "";
    }
    void iconByItemId() {
        QFETCH(int, id);
        QFETCH(QString, icon);
        QCOMPARE(SettingListItemWidget::iconIdentifier(id), icon);
        Row r(item(id));
        QCOMPARE(r.row->iconLabel() != nullptr, !icon.isEmpty());
        // Without an icon the row starts with its title.
        if (icon.isEmpty())
            QVERIFY(r.row->titleLabel()->x() < 24);
        else
            QVERIFY(r.row->titleLabel()->x() > r.row->iconLabel()->geometry().right());
        QCOMPARE(r.row->height(), SettingListItemWidget::kRowHeight);
    }

    void tapsByType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("rowTapCounts");
        QTest::newRow("normal") << int(SettingItemType::NORMAL) << true;
        QTest::newRow("switch") << int(SettingItemType::SWITCH) << false;
        QTest::newRow("selectable") << int(SettingItemType::SELECTABLE) << true;
        QTest::newRow("custom") << int(SettingItemType::CUSTOM) << true;
    }
    void tapsByType() {
        QFETCH(int, type);
        QFETCH(bool, rowTapCounts);
        Row r(item(10003, SettingItemType(type)), 1, SettingLayoutType::LIST, new QLabel("custom"));
        r.clickOn(r.row->titleLabel());
        QCOMPARE(r.taps, rowTapCounts ? QList<int>{10003} : QList<int>{});
        QVERIFY(r.switches.isEmpty());
        // Keyboard: Enter acts as the tap (a switch row toggles its switch).
        r.row->setFocus();
        QTest::keyClick(r.row, Qt::Key_Return);
        QCOMPARE(r.taps.size(), rowTapCounts ? 2 : 0);
        QCOMPARE(r.switches, rowTapCounts ? QList<bool>{} : QList<bool>{true});
    }

    void trailingViews() {
        Row normal(item(1));
        QCOMPARE(normal.row->trailing()->objectName(), QString("settingChevron"));

        SettingItemModel on = item(2, SettingItemType::SWITCH);
        on.onOff = true;
        Row sw(on);
        auto* toggle = qobject_cast<ToggleSwitch*>(sw.row->trailing());
        QVERIFY(toggle);
        QVERIFY(toggle->isChecked());
        sw.clickOn(toggle);
        QCOMPARE(sw.switches, QList<bool>{false});
        QVERIFY(sw.taps.isEmpty());

        Row sel(item(3, SettingItemType::SELECTABLE));
        auto* box = qobject_cast<SelectIconButton*>(sel.row->trailing());
        QVERIFY(box);
        QVERIFY(!box->isSelected());
        sel.clickOn(box);
        QCOMPARE(sel.taps, QList<int>{3});

        auto* custom = new QLabel("12:00");
        Row cus(item(4, SettingItemType::CUSTOM), 1, SettingLayoutType::LIST, custom);
        QCOMPARE(cus.row->trailing(), custom);
        QVERIFY(cus.row->isAncestorOf(custom));
    }

    void bordersByIndex() {
        QWidget list;
        auto* l = new QVBoxLayout(&list);
        QList<SettingListItemWidget*> rows;
        for (int i = 0; i < 3; ++i) {
            rows << new SettingListItemWidget(i, item(10 + i), {});
            l->addWidget(rows.last());
        }
        QVERIFY(rows[0]->drawsTopBorder());
        QVERIFY(!rows[1]->drawsTopBorder());
        QVERIFY(!rows[2]->drawsTopBorder());
    }

    void descAndTag() {
        Row none(item(1));
        QVERIFY(none.row->descLabel() == nullptr);
        QVERIFY(none.row->tagLabel() == nullptr);

        SettingItemModel m = item(1, SettingItemType::NORMAL, "a rather long description of the setting");
        m.tag = "NEW";
        Row with(m);
        QVERIFY(with.row->descLabel());
        QCOMPARE(with.row->tagLabel()->text(), QString("NEW"));
        // The description takes about twice the room of the title block.
        QVERIFY(with.row->descLabel()->width() > with.row->titleLabel()->width());
        QVERIFY(with.row->descLabel()->font().pixelSize() <= 14);
        QVERIFY(with.row->descLabel()->font().pixelSize() >= 12);

        SettingItemModel emptyTag = item(1);
        emptyTag.tag = "";
        Row empty(emptyTag);
        QVERIFY(empty.row->tagLabel() == nullptr);
    }

    void tutorialTitleInThemeColour() {
        Row tutorial(item(SettingListItemWidget::kTutorialId));
        Row other(item(12017));
        QCOMPARE(tutorial.row->titleLabel()->palette().color(QPalette::WindowText), ViewPalette::primary(tutorial.row));
        QCOMPARE(other.row->titleLabel()->palette().color(QPalette::WindowText), ViewPalette::onSurface(other.row));
    }

    void gridCellTaps() {
        Row cell(item(20001, SettingItemType::SWITCH), 0, SettingLayoutType::GRID);
        QVERIFY(cell.row->iconLabel());
        QVERIFY(cell.row->iconLabel()->geometry().bottom() < cell.row->titleLabel()->geometry().top());
        cell.clickOn(cell.row);
        QCOMPARE(cell.taps, QList<int>{20001});
    }

    void jsonKeysAndRoundTrip() {
        SettingItemModel m = item(12040, SettingItemType::SELECTABLE, "desc");
        m.onOff = true;
        m.tag = "Beta";
        const auto o = m.toJson();
        QStringList keys;
        for (const auto& kv : o) keys << QString::fromStdString(std::string(kv.key()));
        QCOMPARE(keys, (QStringList{"id", "type", "title", "desc", "onOff", "isNew", "tag"}));
        QCOMPARE(QString::fromStdString(std::string(o.at("type").as_string())), QString("SELECTABLE"));
        QCOMPARE(SettingItemModel::fromJson(o), std::optional<SettingItemModel>(m));

        SettingModel group{"basic_features", "", {m, item(1)}, SettingLayoutType::GRID};
        const auto g = group.toJson();
        QVERIFY(jsonutil::toQString(boost::json::value(g))
                    .startsWith("{\"header\":\"basic_features\",\"footer\":\"\",\"items\":["));
        QCOMPARE(QString::fromStdString(std::string(g.at("layoutType").as_string())), QString("GRID"));
        QCOMPARE(SettingModel::fromJson(g), std::optional<SettingModel>(group));
    }

    void malformedJson_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("minimal") << "{\"id\":1,\"title\":\"t\"}" << true;
        QTest::newRow("no id") << "{\"title\":\"t\"}" << false;
        QTest::newRow("no title") << "{\"id\":1}" << false;
        QTest::newRow("unknown type") << "{\"id\":1,\"title\":\"t\",\"type\":\"RADIO\"}" << false;
        QTest::newRow("onOff text") << "{\"id\":1,\"title\":\"t\",\"onOff\":\"yes\"}" << false;
        QTest::newRow("null tag") << "{\"id\":1,\"title\":\"t\",\"tag\":null}" << true;
        QTest::newRow("not an object") << "[1]" << false;
    }
    void malformedJson() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        auto v = jsonutil::parse(text.toUtf8());
        QVERIFY(v);
        auto m = SettingItemModel::fromJson(*v);
        QCOMPARE(m.has_value(), valid);
        if (m) {
            QCOMPARE(m->type, SettingItemType::NORMAL);
            QVERIFY(!m->tag);
            QVERIFY(!m->onOff);
        }
    }
};

QTEST_MAIN(SettingListTest)
#include "setting_list_test.moc"
