/*
 * Checks reading 32-bit signed integers from decimal and prefixed hexadecimal text, including the
 * limits of the range and malformed input. Qt Test calls the table function first and then runs
 * the matching test once per row, so a new case normally needs only a new row. Readable rows carry
 * the expected number; unreadable ones carry a 0 that is not compared. The fallback variant has
 * its own short test without a table.
 */
#include "platform/IntegerText.h"

#include <QTest>

#include <cstdint>

class TestIntegerText : public QObject
{
    Q_OBJECT

private slots:
    void tryStrToInt_data();
    void tryStrToInt();
    void strToIntDef();
};

void TestIntegerText::tryStrToInt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("expected");

    QTest::newRow("small decimal") << QByteArray("2") << true << 2;
    QTest::newRow("zero") << QByteArray("0") << true << 0;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7;
    QTest::newRow("minus one") << QByteArray("-1") << true << -1;
    QTest::newRow("plus sign") << QByteArray("+5") << true << 5;
    QTest::newRow("beyond 16 bits") << QByteArray("70000") << true << 70000;
    QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647;
    // INT32_MIN has type int, as the column requires. The literal -2147483648 would be a negated
    // long, because 2147483648 does not fit in an int.
    QTest::newRow("smallest") << QByteArray("-2147483648") << true << INT32_MIN;
    QTest::newRow("leading spaces") << QByteArray("  12") << true << 12;
    QTest::newRow("0x prefix") << QByteArray("0x10") << true << 16;
    QTest::newRow("0X prefix") << QByteArray("0X1f") << true << 31;
    QTest::newRow("x prefix") << QByteArray("x1F") << true << 31;
    QTest::newRow("X prefix") << QByteArray("Xff") << true << 255;
    QTest::newRow("dollar prefix") << QByteArray("$7FFFFFFF") << true << 2147483647;
    // Eight hex digits are taken as a 32-bit pattern, so all ones is -1 rather than an overflow.
    QTest::newRow("hex all ones") << QByteArray("$FFFFFFFF") << true << -1;
    QTest::newRow("hex high bit") << QByteArray("0x80000000") << true << INT32_MIN;
    QTest::newRow("hex leading zeros") << QByteArray("$000000010") << true << 16;
    QTest::newRow("minus hex") << QByteArray("-$10") << true << -16;
    // The sign is applied after the pattern is read: $FFFFFFFF is -1, and negating that gives 1.
    QTest::newRow("minus hex all ones") << QByteArray("-$FFFFFFFF") << true << 1;
    QTest::newRow("spaces sign hex") << QByteArray(" +0x7") << true << 7;

    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("only spaces") << QByteArray("   ") << false << 0;
    QTest::newRow("word") << QByteArray("yes") << false << 0;
    QTest::newRow("trailing space") << QByteArray("12 ") << false << 0;
    QTest::newRow("trailing letter") << QByteArray("12a") << false << 0;
    QTest::newRow("decimal overflow") << QByteArray("2147483648") << false << 0;
    QTest::newRow("negative overflow") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("many digits") << QByteArray("99999999999999999999999") << false << 0;
    QTest::newRow("lone plus") << QByteArray("+") << false << 0;
    QTest::newRow("lone minus") << QByteArray("-") << false << 0;
    QTest::newRow("two signs") << QByteArray("--1") << false << 0;
    QTest::newRow("space after sign") << QByteArray("- 1") << false << 0;
    QTest::newRow("prefix without digits") << QByteArray("0x") << false << 0;
    QTest::newRow("lone dollar") << QByteArray("$") << false << 0;
    // Nine digits fail here because the value needs 33 bits. The count alone is no reason to
    // refuse: $000000010 above also has nine digits and reads as 16.
    QTest::newRow("nine hex digits") << QByteArray("$100000000") << false << 0;
    QTest::newRow("hex digit without prefix") << QByteArray("1F") << false << 0;
    QTest::newRow("bad hex digit") << QByteArray("$1G") << false << 0;
    QTest::newRow("two prefixes") << QByteArray("0x$1") << false << 0;
    QTest::newRow("leading tab") << QByteArray("\t1") << false << 0;
    QTest::newRow("decimal point") << QByteArray("1.0") << false << 0;
    // The explicit length 2 keeps the NUL in the array. Without it the text would end at the NUL
    // and be a readable "1".
    QTest::newRow("nul after digits") << QByteArray("1\0", 2) << false << 0;
}

void TestIntegerText::tryStrToInt()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, readable);
    QFETCH(int, expected);

    // No row expects 12345, so a call that reports success without storing a result is noticed.
    std::int32_t value = 12345;
    QCOMPARE(IntegerText::TryStrToInt(std::string_view(text.constData(), text.size()), value),
             readable);
    if (readable)
        QCOMPARE(value, expected);
}

void TestIntegerText::strToIntDef()
{
    // The fallbacks differ from what a successful read would give, so each result shows which path
    // was taken.
    QCOMPARE(IntegerText::StrToIntDef("0x10", 7), 16);
    QCOMPARE(IntegerText::StrToIntDef("yes", 7), 7);
    QCOMPARE(IntegerText::StrToIntDef("", -3), -3);
}

QTEST_GUILESS_MAIN(TestIntegerText)
#include "tst_integertext.moc"
