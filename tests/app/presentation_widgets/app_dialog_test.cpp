/*
 * Checks AppDialog as opened by AppWidgets::showAppDialog over a real, shown window. Clicks go to
 * window coordinates, so the barrier is met the way a user meets it. Window places a counted
 * button where the dialog's barrier covers it, and the tests assert that it never gets a click.
 * Calls builds Options whose callbacks log whether the dialog was still visible, which shows that
 * closing comes before the callback. The finished signal is spied with its Result, and the
 * QPointer going null shows the dialog is deleted.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "presentation/widgets/app_widgets.h"

namespace {

struct Window {
    QWidget w;
    QPushButton* under;
    // Counts clicks that get through to the button beneath the dialog; every test expects it to
    // stay 0.
    int underClicks = 0;
    Window() {
        auto* l = new QVBoxLayout(&w);
        under = new QPushButton("under", &w);
        l->addWidget(under);
        // The button sits at the top, clear of the dialog's panel.
        l->addStretch(1);
        QObject::connect(under, &QPushButton::clicked, [this] { ++underClicks; });
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Made active so that keyboard focus and key clicks are delivered to this window.
        QApplication::setActiveWindow(&w);
    }
    // Sent through the window handle, so the click reaches whichever widget is on top at that
    // point, the dialog's barrier included.
    void clickAt(const QPoint& p) { QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, p); }
    QPoint centreOf(QWidget* child) { return child->mapTo(&w, child->rect().center()); }
};

// Callbacks record what they saw, so the order of closing and calling shows.
struct Calls {
    QStringList log;
    // A QPointer, so callbacks and tests read null instead of a dangling pointer once the dialog
    // is deleted.
    QPointer<AppDialog> dialog;
    AppDialog::Options options(bool dismissible = true) {
        AppDialog::Options o;
        o.barrierDismissible = dismissible;
        // The bool prints as 0 or 1; "visible=0" means the dialog was already hidden when the
        // callback ran.
        o.onCancel = [this] { log << QString("cancel visible=%1").arg(dialog && dialog->isVisible()); };
        o.onConfirm = [this] { log << QString("confirm visible=%1").arg(dialog && dialog->isVisible()); };
        return o;
    }
};

}  // namespace

class AppDialogTest : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void buttonsCloseThenCall_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("result");
        QTest::newRow("cancel") << false << "cancel visible=0" << int(AppDialog::Result::Cancelled);
        QTest::newRow("confirm") << true << "confirm visible=0" << int(AppDialog::Result::Confirmed);
    }
    // clang-format on
    void buttonsCloseThenCall() {
        QFETCH(bool, confirm);
        QFETCH(QString, call);
        QFETCH(int, result);
        Window win;
        Calls calls;
        // The anchor passed is the button, yet the dialog's parent is expected to be the top-level
        // window.
        calls.dialog = AppWidgets::showAppDialog("Cancel", "OK", "Delete?", calls.options(), win.under);
        QVERIFY(calls.dialog);
        QCOMPARE(calls.dialog->parentWidget(), &win.w);
        QSignalSpy finished(calls.dialog.data(), &AppDialog::finished);
        QPushButton* button = confirm ? calls.dialog->confirmButton() : calls.dialog->cancelButton();
        win.clickAt(win.centreOf(button));
        QCOMPARE(calls.log, QStringList{call});
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<AppDialog::Result>(), AppDialog::Result(result));
        // The dialog is not gone at the click itself; QTRY_VERIFY spins the event loop until the
        // pointer clears.
        QTRY_VERIFY(calls.dialog.isNull());
        QCOMPARE(win.underClicks, 0);
    }

    // clang-format off
    void barrier_data() {
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("dismissible") << true;
        QTest::newRow("not dismissible") << false;
    }
    // clang-format on
    void barrier() {
        QFETCH(bool, dismissible);
        Window win;
        Calls calls;
        calls.dialog = AppWidgets::showAppDialog("Cancel", "OK", "Title", calls.options(dismissible), &win.w);
        QSignalSpy finished(calls.dialog.data(), &AppDialog::finished);
        // A tap outside the panel: on the button beneath, which it must not reach.
        win.clickAt(win.centreOf(win.under));
        QCOMPARE(win.underClicks, 0);
        QCOMPARE(calls.log, QStringList{});
        if (dismissible) {
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished.at(0).at(0).value<AppDialog::Result>(), AppDialog::Result::Dismissed);
            QTRY_VERIFY(calls.dialog.isNull());
        } else {
            QCOMPARE(finished.size(), 0);
            QVERIFY(calls.dialog->isVisible());
            // Escape does nothing when the barrier is not dismissible; the cancel click then
            // closes the dialog so the test ends cleanly.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(calls.dialog->isVisible());
            calls.dialog->cancelButton()->click();
        }
    }

    // clang-format off
    void keyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("focusCancel");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("result");
        QTest::newRow("enter confirms") << int(Qt::Key_Return) << false << QStringList{"confirm visible=0"}
                                        << int(AppDialog::Result::Confirmed);
        QTest::newRow("enter on cancel cancels") << int(Qt::Key_Enter) << true << QStringList{"cancel visible=0"}
                                                 << int(AppDialog::Result::Cancelled);
        QTest::newRow("esc dismisses") << int(Qt::Key_Escape) << false << QStringList{}
                                       << int(AppDialog::Result::Dismissed);
    }
    // clang-format on
    void keyboard() {
        QFETCH(int, key);
        QFETCH(bool, focusCancel);
        QFETCH(QStringList, log);
        QFETCH(int, result);
        Window win;
        // Focus starts on the button beneath, so the test can see it move into the dialog and come
        // back after it closes.
        win.under->setFocus();
        Calls calls;
        AppDialog::Options o = calls.options();
        auto* field = new QLineEdit;
        o.content = field;
        calls.dialog = AppWidgets::showAppDialog("Cancel", "OK", "Name", std::move(o), &win.w);
        QSignalSpy finished(calls.dialog.data(), &AppDialog::finished);
        QVERIFY(!win.under->hasFocus());
        if (focusCancel)
            calls.dialog->cancelButton()->setFocus();
        else
            field->setFocus();
        // Tab stays inside the dialog.
        for (int i = 0; i < 5 && !focusCancel; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(calls.dialog->isAncestorOf(QApplication::focusWidget()));
        }
        // The tabs moved focus, so it is put back on the field before the key that decides the row
        // is sent.
        if (!focusCancel) field->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(calls.log, log);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<AppDialog::Result>(), AppDialog::Result(result));
        QTRY_VERIFY(calls.dialog.isNull());
        // Once the dialog is gone, focus returns to the widget that had it before the dialog
        // opened.
        QTRY_VERIFY(win.under->hasFocus());
        QCOMPARE(win.underClicks, 0);
    }

    void longContentScrollsInsideTheWindow() {
        Window win;
        // Two hundred lines are far taller than the 600-pixel window, which forces the content to
        // scroll.
        auto* text = new QLabel(QString("line\n").repeated(200));
        AppDialog::Options o;
        o.content = text;
        QPointer<AppDialog> d = AppWidgets::showAppDialog("Cancel", "OK", "Long", std::move(o), &win.w);
        QApplication::processEvents();
        QVERIFY(d->panel()->height() <= win.w.height());
        QVERIFY(d->confirmButton()->isVisible());
        // The confirm button's bottom-right corner lies inside the window, so the long content
        // scrolls rather than pushing the buttons out of view.
        QVERIFY(win.w.rect().contains(d->confirmButton()->mapTo(&win.w, d->confirmButton()->rect().bottomRight())));
        // Closes the dialog so it is not left open when the window is destroyed.
        d->confirmButton()->click();
    }
};

QTEST_MAIN(AppDialogTest)
#include "app_dialog_test.moc"
