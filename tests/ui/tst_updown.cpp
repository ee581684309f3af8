/*
 * Tests a control with two arrows that steps a number within a range, moved by mouse, by Click()
 * or by the arrow keys of an associated line edit. A step is first offered to the OnChangingEx
 * handler with the value it would reach, and it counts only if the handler allows it. A recorder
 * placed in that handler notes the offers and gives the answer; the tests then compare the offers,
 * the position and the text of the edit.
 */
#include "FakeDialogs.h"
#include "TestApplication.h"
#include "ui/TErrorGuard.h"
#include "ui/TUpDown.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

// Lets the enumeration be stored in a QVariant, which the data columns and QFETCH need.
Q_DECLARE_METATYPE(UpDownDirection)

namespace {

struct ChangeRequest
{
    TUpDown *sender;
    bool allowChange;
    int newValue;
    UpDownDirection direction;
};

// Records every change request and answers it with `allow`.
struct RequestRecorder
{
    // The handler keeps a pointer to this recorder, so the recorder must stay in place and alive
    // as long as the control can raise requests.
    explicit RequestRecorder(TUpDown &upDown, bool allow = true)
    {
        upDown.OnChangingEx = [this, allow](TUpDown *sender, bool &allowChange, int newValue,
                                            UpDownDirection direction) {
            // The flag is noted before it is overwritten, so the record holds what the control
            // proposed and not the answer.
            requests.append({sender, allowChange, newValue, direction});
            allowChange = allow;
        };
    }
    QList<ChangeRequest> requests;
};

QToolButton *Arrow(TUpDown &upDown, UpDownDirection direction)
{
    // Aims at the third pixel row from the top or the bottom: at a height of 30, y is 2 or 27. The
    // result is null if no tool button lies there.
    const int y = direction == UpDownDirection::Up ? 2 : upDown.height() - 3;
    return qobject_cast<QToolButton *>(upDown.childAt(upDown.width() / 2, y));
}

} // namespace

class TestUpDown : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void mouseClick_data();
    void mouseClick();
    void refusedChangeKeepsPositionAndArrowsWorkOn();
    void associatedEditShowsPositionButTypingDoesNotChangeIt();
    void arrowKeysInAssociatedEditActAsArrows_data();
    void arrowKeysInAssociatedEditActAsArrows();
    void errorInHandlerKeepsPosition();
    void arrowsTakeNoFocusAndShowTheWidgetsCursor();

private:
    // Must stand before the guard, which is built on it; members are initialised in the order of
    // their declaration.
    TFakeDialogs dialogs;
    const TErrorGuard guard{dialogs};
};

void TestUpDown::defaults()
{
    const TUpDown upDown(guard);
    QCOMPARE(upDown.Min(), 0);
    QCOMPARE(upDown.Max(), 100);
    QCOMPARE(upDown.Position(), 0);
    QCOMPARE(upDown.Increment(), 1);
}

void TestUpDown::mouseClick_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("increment");
    QTest::addColumn<int>("position");
    QTest::addColumn<UpDownDirection>("arrow");
    QTest::addColumn<int>("newValue");
    QTest::addColumn<UpDownDirection>("reported");

    using enum UpDownDirection;
    QTest::newRow("up") << 50 << 500 << 25 << 100 << Up << 125 << Up;
    QTest::newRow("down") << 50 << 500 << 25 << 100 << Down << 75 << Down;
    QTest::newRow("up to max") << 50 << 500 << 25 << 475 << Up << 500 << Up;
    QTest::newRow("down to min") << 50 << 500 << 25 << 75 << Down << 50 << Down;
    // A click at the limit still raises a request, with the unchanged value and no direction.
    QTest::newRow("up at max stays, no direction") << 50 << 500 << 25 << 500 << Up << 500 << None;
    QTest::newRow("down at min stays, no direction") << 50 << 500 << 25 << 50 << Down << 50 << None;
    // 490 + 25 = 515 lies past 500, so 500 is offered without a direction although the position
    // does move. From 475 the step lands exactly on 500 and is reported as Up.
    QTest::newRow("up past max is held at max") << 50 << 500 << 25 << 490 << Up << 500 << None;
    QTest::newRow("fixed arrow up") << 1 << 3 << 1 << 2 << Up << 3 << Up;
    QTest::newRow("fixed arrow down") << 1 << 3 << 1 << 2 << Down << 1 << Down;
}

void TestUpDown::mouseClick()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, increment);
    QFETCH(int, position);
    QFETCH(UpDownDirection, arrow);
    QFETCH(int, newValue);
    QFETCH(UpDownDirection, reported);

    TUpDown upDown(guard);
    // The range comes before the position, because a position is held within it: with the default
    // maximum of 100, a start at 475 would be cut.
    upDown.SetMin(min);
    upDown.SetMax(max);
    upDown.SetIncrement(increment);
    upDown.SetPosition(position);
    upDown.show();
    // Attached only after the set-up, so the single request counted below can come only from the
    // click.
    RequestRecorder recorder(upDown);

    QTest::mouseClick(Arrow(upDown, arrow), Qt::LeftButton);

    QCOMPARE(recorder.requests.size(), 1);
    const ChangeRequest request = recorder.requests.front();
    QCOMPARE(request.sender, &upDown);
    QVERIFY(request.allowChange);
    QCOMPARE(request.newValue, newValue);
    QCOMPARE(request.direction, reported);
    QCOMPARE(upDown.Position(), newValue);
}

void TestUpDown::refusedChangeKeepsPositionAndArrowsWorkOn()
{
    TUpDown upDown(guard);
    upDown.SetMin(1);
    upDown.SetMax(3);
    upDown.SetPosition(2);
    RequestRecorder recorder(upDown, false);

    for (int i = 0; i < 3; ++i)
        upDown.Click(UpDownDirection::Up);
    upDown.Click(UpDownDirection::Down);

    QCOMPARE(upDown.Position(), 2);
    QCOMPARE(recorder.requests.size(), 4);
    // Refused steps do not add up: the third click still starts from 2 and offers 3.
    QCOMPARE(recorder.requests.at(2).direction, UpDownDirection::Up);
    QCOMPARE(recorder.requests.at(2).newValue, 3);
    QCOMPARE(recorder.requests.at(3).direction, UpDownDirection::Down);
    QCOMPARE(recorder.requests.at(3).newValue, 1);
}

void TestUpDown::associatedEditShowsPositionButTypingDoesNotChangeIt()
{
    QLineEdit edit;
    TUpDown upDown(guard);
    upDown.SetMax(500);
    upDown.SetIncrement(25);
    upDown.SetPosition(100);

    // Associating writes the current position into the edit at once, without waiting for a change.
    upDown.Associate(&edit);
    QCOMPARE(edit.text(), "100");
    upDown.Click(UpDownDirection::Up);
    QCOMPARE(edit.text(), "125");
    // Beyond the maximum of 500, so position and edit both end at 500.
    upDown.SetPosition(600);
    QCOMPARE(edit.text(), "500");

    edit.clear();
    QTest::keyClicks(&edit, "300");
    // The link runs one way: the typed 300 stays in the edit while the position remains 500.
    QCOMPARE(upDown.Position(), 500);
    QCOMPARE(edit.text(), "300");
}

void TestUpDown::arrowKeysInAssociatedEditActAsArrows_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<UpDownDirection>("direction");
    QTest::addColumn<QString>("shown");

    QTest::newRow("up") << int(Qt::Key_Up) << UpDownDirection::Up << "125";
    QTest::newRow("down") << int(Qt::Key_Down) << UpDownDirection::Down << "75";
}

void TestUpDown::arrowKeysInAssociatedEditActAsArrows()
{
    QFETCH(int, key);
    QFETCH(UpDownDirection, direction);
    QFETCH(QString, shown);

    QLineEdit edit;
    TUpDown upDown(guard);
    upDown.SetMax(500);
    upDown.SetIncrement(25);
    upDown.SetPosition(100);
    upDown.Associate(&edit);
    RequestRecorder recorder(upDown);

    // The key goes to the edit, not to the control, which has to pick it up from there.
    QTest::keyClick(&edit, Qt::Key(key));

    QCOMPARE(recorder.requests.size(), 1);
    QCOMPARE(recorder.requests.front().direction, direction);
    QCOMPARE(edit.text(), shown);
}

void TestUpDown::errorInHandlerKeepsPosition()
{
    QLineEdit edit;
    TUpDown upDown(guard);
    upDown.SetPosition(10);
    upDown.Associate(&edit);
    upDown.OnChangingEx = [](TUpDown *, bool &, int, UpDownDirection) {
        throw std::runtime_error("Gleitkommaüberlauf");
    };

    // The exception leaves Click() and reaches the caller, and the step is dropped in the position
    // as well as in the edit.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, upDown.Click(UpDownDirection::Up));
    QCOMPARE(upDown.Position(), 10);
    QCOMPARE(edit.text(), "10");
}

void TestUpDown::arrowsTakeNoFocusAndShowTheWidgetsCursor()
{
    TUpDown upDown(guard);
    // Set on the control alone; both arrows have to show it as well.
    upDown.setCursor(Qt::PointingHandCursor);
    upDown.show();

    for (const UpDownDirection direction : {UpDownDirection::Up, UpDownDirection::Down}) {
        const QToolButton *arrow = Arrow(upDown, direction);
        QVERIFY(arrow);
        // Without a focus policy a click on an arrow leaves the keyboard focus where it was.
        QCOMPARE(arrow->focusPolicy(), Qt::NoFocus);
        QCOMPARE(arrow->cursor().shape(), Qt::PointingHandCursor);
    }
}

ONDULIS_WIDGET_TEST_MAIN(TestUpDown)
#include "tst_updown.moc"
