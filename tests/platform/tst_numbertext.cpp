/*
 * Checks the conversion between numbers and text in two families. FloatToStr, TryStrToFloat,
 * StrToFloat and FormatFixed4 follow the decimal separator set for the program, which is shared
 * state that cleanup() puts back. ParseDataToken, LeadingDataToken, FormatExact and AppendExact
 * work with a point whatever that setting is. Their results are compared bit for bit or character
 * for character with the C library, which runs in the C locale for this. Hand-made tables cover
 * halfway cases and range ends, and random tokens with fixed seeds cover the ground between.
 */
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/PackedLongDouble.h"

#include "TestSupport.h"

#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale.h>
#include <random>
#include <string>

using namespace NumberText;

namespace {

// From here on a 64-bit significand can no longer hold every integer: below 2^64 neighbours are 1
// apart, above it 2. The rounding rows are built around this step.
const long double kTwoTo64 = std::ldexp(1.0L, 64);

// strtold in the C locale: the reference for correctly rounded 80-bit reading.
long double ReferenceValue(const std::string &text, bool &consumedAll)
{
    // Made once and kept for the life of the process, since this runs for hundreds of thousands of
    // tokens.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char *end = nullptr;
    // Takes the locale as an argument, so the process locale a test may have changed has no
    // influence. It also reads hexadecimal floats, which shortTokensRoundExactly() uses.
    const long double value = strtold_l(text.c_str(), &end, cLocale);
    // False when the library stopped early. Callers check it, so that a value read from part of a
    // token is not used as the reference.
    consumedAll = end == text.c_str() + text.size();
    return value;
}

// A random data token: sign, 1 to 40 digits with or without a point anywhere, and an exponent
// that is small most of the time and reaches past both ends of the 80-bit range sometimes.
std::string RandomToken(std::mt19937_64 &random)
{
    // Both bounds are included.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::string token;
    const int sign = pick(0, 2);
    if (sign == 1)
        token += '-';
    else if (sign == 2)
        token += '+';
    const int digitCount = pick(1, 40);
    // The point goes before the digit with this index. For three digits, 0 gives ".123" and 2
    // gives "12.3"; 3 means behind the last digit, which the loop does not reach and the test
    // after it handles.
    const int pointAt = pick(-1, digitCount); // -1: no point
    for (int i = 0; i < digitCount; ++i) {
        if (i == pointAt)
            token += '.';
        token += static_cast<char>('0' + pick(0, 9));
    }
    if (pointAt == digitCount)
        token += '.';
    // Four equally likely shapes: no exponent, a small one, one that can run past both ends of the
    // range, and one with a capital E and a plus sign.
    switch (pick(0, 3)) {
    case 0:
        break;
    case 1:
        token += (pick(0, 1) ? 'e' : 'E') + std::to_string(pick(-30, 30));
        break;
    case 2:
        // The smallest denormal is near 3.6e-4951 and the largest value near 1.19e4932, so both
        // underflow and overflow can occur.
        token += 'e' + std::to_string(pick(-4990, 4960));
        break;
    default:
        token += "E+" + std::to_string(pick(0, 400));
        break;
    }
    return token;
}

// A token of the shapes data rows hold: sign, up to 19 significant digits (20 now and then),
// sometimes behind leading zeros, a point anywhere and an exponent that keeps the power of ten
// within 10^-27 to 10^27 most of the time and steps just past it sometimes.
std::string RandomShortToken(std::mt19937_64 &random)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::string token;
    // Two of the four outcomes leave the sign out.
    const int sign = pick(0, 3);
    if (sign == 1)
        token += '-';
    else if (sign == 2)
        token += '+';
    // One token in four starts with 1 to 4 zeros, which must not count towards the 19 significant
    // digits.
    std::string digits(static_cast<size_t>(pick(0, 3) == 0 ? pick(1, 4) : 0), '0');
    const int significant = pick(0, 20) == 0 ? 20 : pick(1, 19);
    // The first significant digit is 1 to 9; with a zero here the token would have fewer
    // significant digits than chosen.
    digits += static_cast<char>('1' + pick(0, 8));
    for (int i = 1; i < significant; ++i)
        digits += static_cast<char>('0' + (pick(0, 4) == 0 ? 9 * pick(0, 1) : pick(0, 9)));
    const int pointAt = pick(-1, static_cast<int>(digits.size()));
    // A position equal to the size puts the point behind the last digit, as in "12.".
    if (pointAt >= 0)
        digits.insert(static_cast<size_t>(pointAt), 1, '.');
    token += digits;
    // The power of ten that counts is the exponent less the digits behind the point: "1.25e-3" is
    // 125 times 10^-5.
    if (pick(0, 2) != 0)
        token += (pick(0, 1) ? "e" : "E") + std::to_string(pick(-29, 29));
    return token;
}

// printf's "%.21Lg" in the C locale: the reference for FormatExact.
std::string ReferenceExact(long double value)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // snprintf takes no locale argument, so the thread's locale is switched around the call and
    // put back. Left out, a German locale would write a comma into the reference.
    const locale_t previous = uselocale(cLocale);
    // The longest text has a sign, 21 digits, a point and an exponent such as e-4951, 29
    // characters in all.
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.21Lg", value);
    uselocale(previous);
    return std::string(buffer, static_cast<size_t>(n));
}

// Sets the process's C locale for numbers to a German one, if the system has one.
bool SetGermanNumericLocale()
{
    // A name the system does not know returns null and leaves the locale as it was. The first
    // known one stays in force until cleanup() resets it.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE@euro", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name))
            return true;
    return false;
}

} // namespace

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void floatToStr_data();
    void floatToStr();

    void tryStrToFloat_data();
    void tryStrToFloat();
    void strToFloatRaisesConvertError();

    void formatFixed4_data();
    void formatFixed4();
    void formatFixed4LargestValue();
    void numberTextIgnoresProcessLocale();
    void separatorFromUserLocale();

    void parseDataTokenRoundsLikeStrtold();
    void parseDataToken_data();
    void parseDataToken();
    void leadingDataToken_data();
    void leadingDataToken();
    void shortTokensRoundExactly_data();
    void shortTokensRoundExactly();
    void shortTokensRoundLikeStrtold();
    void formatExactWritesAsPrintf();
};

void TestNumberText::cleanup()
{
    // The separator and the process's numeric locale outlive a test. Putting both back after each
    // row, failed or skipped ones too, keeps the rows independent of their order.
    SetDecimalSeparator('.');
    std::setlocale(LC_NUMERIC, "C");
}

void TestNumberText::floatToStr_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("expected"); // written with "."

    struct Row
    {
        const char *name;
        long double value;
        const char *text;
    };
    // Text has at most 15 significant digits, is fixed from 0.0001 up to below 10^15 and
    // scientific outside. The choice is made after rounding: 999999999999999.7 rounds to 10^15 and
    // is written "1E15", and 0.00009999999999999999 rounds up to "0.0001".
    const Row rows[] = {
        {"zero", 0.0L, "0"},
        {"integer", 7000.0L, "7000"},
        {"trailing zeros of an integer kept", 100.0L, "100"},
        {"fraction", 7080.5L, "7080.5"},
        {"negative", -2.5L, "-2.5"},
        {"smallest fixed", 0.0001L, "0.0001"},
        {"below 0.0001 is scientific", 0.00005L, "5E-5"},
        {"negative scientific", -1e-5L, "-1E-5"},
        {"leading zeros after the separator", 0.000123456789012345678L, "0.000123456789012346"},
        {"rounding up reaches 0.0001", 0.00009999999999999999L, "0.0001"},
        {"10^15 is scientific", 1e15L, "1E15"},
        {"15 digits stay fixed", 123456789012345.0L, "123456789012345"},
        {"16 digits are rounded, scientific", 1234567890123456.0L, "1.23456789012346E15"},
        {"rounding up reaches 10^15", 999999999999999.7L, "1E15"},
        {"rounded to 15 significant digits", 7080.123456789012345L, "7080.12345678901"},
        {"80-bit value beyond double", 2.5e4000L, "2.5E4000"},
        {"tiny 80-bit value", -1e-4000L, "-1E-4000"},
        {"large exponent", 1.5e300L, "1.5E300"},
    };
    // Each row is added once for the point and once for the comma, with the separator in its name
    // to keep the two apart.
    for (const char separator : {'.', ','}) {
        for (const Row &row : rows) {
            QString expected = QString::fromLatin1(row.text);
            expected.replace('.', QLatin1Char(separator));
            QTest::addRow("%s [%c]", row.name, separator) << row.value << expected;
        }
    }
}

void TestNumberText::floatToStr()
{
    QFETCH(long double, value);
    QFETCH(QString, expected);
    // The separator follows from the expected text: "7080,5" selects the comma.
    SetDecimalSeparator(expected.contains(',') ? ',' : '.');
    QCOMPARE(QString::fromStdString(FloatToStr(value)), expected);
}

void TestNumberText::tryStrToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("ok");
    // Counts only where ok is true; the zeros in the failing rows are fillers.
    QTest::addColumn<long double>("value");

    const QChar point('.');
    const QChar comma(',');
    QTest::newRow("plain") << "7080.5" << point << true << 7080.5L;
    QTest::newRow("blanks around") << "   -2.5  " << point << true << -2.5L;
    QTest::newRow("plus sign") << "+3" << point << true << 3.0L;
    QTest::newRow("exponent") << "1.25e-3" << point << true << 1.25e-3L;
    QTest::newRow("exponent with plus") << "2E+3" << point << true << 2000.0L;
    QTest::newRow("trailing separator") << "5." << point << true << 5.0L;
    QTest::newRow("leading separator") << ",5" << comma << true << 0.5L;
    // A separator without digits counts as zero, with a sign or an exponent too. ParseDataToken is
    // stricter and refuses a lone point.
    QTest::newRow("lone separator") << "." << point << true << 0.0L;
    QTest::newRow("lone comma separator") << "," << comma << true << 0.0L;
    QTest::newRow("signed lone separator") << "-," << comma << true << 0.0L;
    QTest::newRow("separator before exponent") << ",E5" << comma << true << 0.0L;
    QTest::newRow("comma under comma") << "1,5" << comma << true << 1.5L;
    // The other separator is an error, not a thousands mark to skip. Accepting it would turn 1,5
    // into 15.
    QTest::newRow("comma under point") << "1,5" << point << false << 0.0L;
    QTest::newRow("point under comma") << "1.5" << comma << false << 0.0L;
    QTest::newRow("whole number under comma") << "15" << comma << true << 15.0L;
    QTest::newRow("thousands point under comma") << "1.000,5" << comma << false << 0.0L;
    QTest::newRow("thousands comma under point") << "1,000.5" << point << false << 0.0L;
    QTest::newRow("thousands blank") << "1 000" << point << false << 0.0L;
    QTest::newRow("exponent without mantissa") << "E5" << point << false << 0.0L;
    QTest::newRow("exponent without digits") << "1E" << point << false << 0.0L;
    QTest::newRow("exponent sign without digits") << "1E-" << point << false << 0.0L;
    QTest::newRow("empty") << "" << point << false << 0.0L;
    QTest::newRow("blanks only") << "   " << point << false << 0.0L;
    QTest::newRow("sign only") << "-" << point << false << 0.0L;
    QTest::newRow("two signs") << "--1" << point << false << 0.0L;
    QTest::newRow("text") << "abc" << point << false << 0.0L;
    QTest::newRow("text after number") << "1.5x" << point << false << 0.0L;
    QTest::newRow("hexadecimal") << "0x10" << point << false << 0.0L;
    QTest::newRow("inf") << "inf" << point << false << 0.0L;
    QTest::newRow("nan") << "nan" << point << false << 0.0L;
    QTest::newRow("largest 80-bit range") << "1.1E4932" << point << true << 1.1e4932L;
    // The largest 80-bit value is about 1.19E4932, so 1.1E4932 still fits and 1.2E4932 must fail
    // rather than give infinity.
    QTest::newRow("beyond 80-bit range") << "1.2E4932" << point << false << 0.0L;
    QTest::newRow("huge exponent") << "1E99999999999999999999" << point << false << 0.0L;
    // The mantissa is zero, so the exponent does not matter, however large it is.
    QTest::newRow("zero with huge exponent") << "0E99999999999999999999" << point << true << 0.0L;
    QTest::newRow("tiny") << "1E-4000" << point << true << 1e-4000L;
    // Too small is no error: it reads as zero and succeeds, unlike a value that is too large.
    QTest::newRow("below the smallest denormal") << "1E-5000" << point << true << 0.0L;
    QTest::newRow("more digits than 80 bits hold")
        << "123456789012345678901234567" << point << true << 123456789012345678901234567.0L;
}

void TestNumberText::tryStrToFloat()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(bool, ok);
    QFETCH(long double, value);
    SetDecimalSeparator(separator.toLatin1());
    // No row expects -99, so a call that reports success without storing a value is caught.
    long double actual = -99.0L;
    QCOMPARE(TryStrToFloat(text.toStdString(), actual), ok);
    if (ok)
        QCOMPARE(actual, value);
}

void TestNumberText::strToFloatRaisesConvertError()
{
    // Blanks around the number are accepted here too.
    QCOMPARE(StrToFloat(" 12.5 "), 12.5L);
    try {
        StrToFloat("abc");
        QFAIL("no error raised");
    } catch (const EConvertError &e) {
        // The message is UTF-8 because of its umlaut and quotes the text as it was given.
        QCOMPARE(QString::fromUtf8(e.what()), QString("'abc' ist kein gültiger Gleitkommawert"));
    }
    // The same text "1.5" is valid under the point and invalid under the comma.
    SetDecimalSeparator(',');
    QCOMPARE(TestSupport::RaisedMessage([] { StrToFloat("1.5"); }),
             QString("'1.5' ist kein gültiger Gleitkommawert"));
    QCOMPARE(TestSupport::RaisedMessage([] { StrToFloat(""); }),
             QString("'' ist kein gültiger Gleitkommawert"));
}

void TestNumberText::formatFixed4_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("expected");

    QTest::newRow("four decimals") << 7123.4L << QChar('.') << "7123.4000";
    QTest::newRow("negative") << -7123.4L << QChar('.') << "-7123.4000";
    QTest::newRow("comma") << 7123.4L << QChar(',') << "7123,4000";
    // Rounded at the fourth decimal, not cut: 2.71828 gives 2.7183 and not 2.7182.
    QTest::newRow("rounded") << 2.718281828L << QChar('.') << "2.7183";
    // The integer digits are not grouped, whichever separator is set.
    QTest::newRow("no thousands separator") << 1234567.89L << QChar(',') << "1234567,8900";
    QTest::newRow("zero") << 0.0L << QChar('.') << "0.0000";
}

void TestNumberText::formatFixed4()
{
    QFETCH(long double, value);
    QFETCH(QChar, separator);
    QFETCH(QString, expected);
    SetDecimalSeparator(separator.toLatin1());
    QCOMPARE(QString::fromStdString(FormatFixed4(value)), expected);
}

// The longest text there is: 4933 integer digits, whole.
void TestNumberText::formatFixed4LargestValue()
{
    SetDecimalSeparator(',');
    const QString text =
        QString::fromStdString(FormatFixed4(-std::numeric_limits<long double>::max()));
    // One minus sign, 4933 integer digits, then the separator and four decimals.
    QCOMPARE(text.size(), 1 + 4933 + 5);
    QVERIFY(text.startsWith("-118973149535723176502"));
    // A number this large is a whole number, so its decimals must be zeros.
    QVERIFY(text.endsWith(",0000"));
}

// The GUI toolkit sets the process locale to the user's; number text follows only the
// separator chosen for the program.
void TestNumberText::numberTextIgnoresProcessLocale()
{
    if (!SetGermanNumericLocale())
        QSKIP("no German locale installed");
    // Makes sure the process really writes a comma now. Otherwise the checks below would pass
    // without showing anything.
    QCOMPARE(std::localeconv()->decimal_point, ",");
    // Deliberately the opposite of the process locale, so a call that asks the C library for the
    // separator is found out.
    SetDecimalSeparator('.');
    QCOMPARE(QString::fromStdString(FormatFixed4(7123.4L)), QString("7123.4000"));
    QCOMPARE(QString::fromStdString(FloatToStr(7080.5L)), QString("7080.5"));
    long double value = 0;
    QVERIFY(TryStrToFloat("7080.5", value));
    QCOMPARE(value, 7080.5L);
    QVERIFY(ParseDataToken("1.25e-3", value));
    QCOMPARE(value, 1.25e-3L);
    QVERIFY(ParseDataToken("7100.5", value));
    QCOMPARE(value, 7100.5L);
    // The comma is refused in data tokens even while the process locale uses it.
    QVERIFY(!ParseDataToken("7100,5", value));
}

void TestNumberText::separatorFromUserLocale()
{
    // A null array means the variable was not set, which is different from set but empty; the
    // restoring below depends on this.
    const QByteArray savedLcAll = qgetenv("LC_ALL");
    // Copied into a string, because the pointer setlocale returns may be overwritten by a later
    // call.
    const std::string processLocale = std::setlocale(LC_NUMERIC, nullptr);
    // LC_ALL takes precedence over LC_NUMERIC and LANG, so this alone decides what the user's
    // locale is.
    qputenv("LC_ALL", "C");
    InitDecimalSeparatorFromLocale();
    QCOMPARE(DecimalSeparator(), '.');
    // Finds out whether the German locale is installed without changing the process's own.
    // Afterwards the handle is freed and serves only as a yes or no.
    const locale_t german =
        newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    if (german) {
        freelocale(german);
        qputenv("LC_ALL", "de_DE.UTF-8");
        InitDecimalSeparatorFromLocale();
        QCOMPARE(DecimalSeparator(), ',');
    }
    if (savedLcAll.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", savedLcAll);
    // Reading the user's separator must leave the process locale as it was.
    QCOMPARE(std::string(std::setlocale(LC_NUMERIC, nullptr)), processLocale);
    // Comes last, so that without a German locale the C part has still been checked and the
    // environment put back.
    if (!german)
        QSKIP("no German locale installed");
}

void TestNumberText::parseDataTokenRoundsLikeStrtold()
{
    std::mt19937_64 random(20240611);
    for (int n = 0; n < 50000; ++n) {
        const std::string token = RandomToken(random);
        bool consumedAll = false;
        const long double expected = ReferenceValue(token, consumedAll);
        // Checks the generator rather than the parser: the reference must have read the whole
        // token.
        QVERIFY2(consumedAll, token.c_str());
        long double actual = -99.0L;
        const bool ok = ParseDataToken(token, actual);
        // strtold returns infinity on overflow, while ParseDataToken has to report failure.
        // Underflow gets no exception: the denormal or zero must match.
        if (std::isinf(expected)) {
            QVERIFY2(!ok, token.c_str());
            continue;
        }
        QVERIFY2(ok, token.c_str());
        // Compares bits, so that a zero with the wrong sign or an error in the last place counts
        // as a difference.
        if (!TestSupport::SameBits(actual, expected))
            QFAIL((token + ": " + TestSupport::ExactText(actual).toStdString() + ", expected " +
                   TestSupport::ExactText(expected).toStdString())
                      .c_str());
    }
}

void TestNumberText::parseDataToken_data()
{
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<long double>("value");

    QTest::newRow("integer") << QByteArray("7012") << true << 7012.0L;
    QTest::newRow("fraction") << QByteArray("7100.5") << true << 7100.5L;
    QTest::newRow("exponent") << QByteArray("1.25e-3") << true << 1.25e-3L;
    QTest::newRow("signs") << QByteArray("+2.5E+2") << true << 250.0L;
    // 0.1L and the double 0.1 widened to 80 bits are different numbers, so a parser that goes
    // through double fails here.
    QTest::newRow("0.1 to 80 bits, not to double") << QByteArray("0.1") << true << 0.1L;
    // 2^53 + 1 is the first whole number a double cannot hold.
    QTest::newRow("2^53 + 1 kept") << QByteArray("9007199254740993") << true << 9007199254740993.0L;
    // The value lies between 2^64 - 1 and 2^64 and is closer to the latter. Dropping what follows
    // the 20th digit would give 2^64 - 1.
    QTest::newRow("20 digits rounded up, not truncated")
        << QByteArray("18446744073709551615.9") << true << kTwoTo64;
    QTest::newRow("leading zeros do not count as digits")
        << QByteArray("0000000000000000000000018446744073709551615") << true << kTwoTo64 - 1;
    // This is 2^64 + 1, midway between the neighbours 2^64 and 2^64 + 2. The tie goes to the even
    // significand, which is 2^64.
    QTest::newRow("halfway rounds to even (down)")
        << QByteArray("18446744073709551617") << true << kTwoTo64;
    // This is 2^64 + 3, midway between 2^64 + 2 and 2^64 + 4. Here the upper neighbour has the
    // even significand.
    QTest::newRow("halfway rounds to even (up)")
        << QByteArray("18446744073709551619") << true << kTwoTo64 + 4;
    QTest::newRow("just above halfway rounds up")
        << QByteArray("18446744073709551617.000000000000000000000001") << true << kTwoTo64 + 2;
    // The digits are exactly 0.5 + 2^-65. Neighbours above 0.5 are 2^-64 apart, so this is a tie
    // and goes down to 0.5; the next two rows change the last digit to leave the tie on either
    // side.
    QTest::newRow("fraction halfway rounds to even")
        << QByteArray("0.500000000000000000027105054312137610850186320021748542785644531250")
        << true << 0.5L;
    QTest::newRow("fraction just above halfway")
        << QByteArray("0.500000000000000000027105054312137610850186320021748542785644531251")
        << true << 0.5L + std::ldexp(1.0L, -64);
    QTest::newRow("fraction just below halfway")
        << QByteArray("0.500000000000000000027105054312137610850186320021748542785644531249")
        << true << 0.5L;
    const QByteArray halfwayAbove0_5 =
        "0.500000000000000000027105054312137610850186320021748542785644531250";
    QTest::newRow("halfway followed by 25000 zeros")
        << halfwayAbove0_5 + QByteArray(25000, '0') << true << 0.5L;
    // A single digit 25000 places further on breaks the tie, so digits may not be dropped after a
    // fixed number without noting whether one of them was not zero.
    QTest::newRow("halfway, a 1 after 25000 zeros decides")
        << halfwayAbove0_5 + QByteArray(25000, '0') + "1" << true << 0.5L + std::ldexp(1.0L, -64);
    QTest::newRow("many fraction digits")
        << QByteArray("0.0000000000000000000000000000123") << true << 1.23e-29L;
    QTest::newRow("tiny") << QByteArray("1e-4940") << true << 1e-4940L;
    QTest::newRow("largest") << QByteArray("1.18e4932") << true << 1.18e4932L;
    // The sign of zero is part of the expected bits; an ordinary comparison would take -0 and 0 as
    // equal.
    QTest::newRow("negative zero") << QByteArray("-0") << true << -0.0L;
    QTest::newRow("negative zero with exponent") << QByteArray("-0.0e5") << true << -0.0L;
    QTest::newRow("lone point") << QByteArray(".") << false << 0.0L;
    QTest::newRow("empty") << QByteArray("") << false << 0.0L;
    QTest::newRow("comma") << QByteArray("1,5") << false << 0.0L;
    QTest::newRow("text") << QByteArray("abc") << false << 0.0L;
    QTest::newRow("exponent without digits") << QByteArray("1e") << false << 0.0L;
    QTest::newRow("two signs") << QByteArray("--1") << false << 0.0L;
    QTest::newRow("tab inside") << QByteArray("1\t2") << false << 0.0L;
    QTest::newRow("hexadecimal") << QByteArray("0x10") << false << 0.0L;
    QTest::newRow("inf") << QByteArray("inf") << false << 0.0L;
    QTest::newRow("nan") << QByteArray("nan") << false << 0.0L;
    QTest::newRow("beyond 80-bit range") << QByteArray("1.2e4932") << false << 0.0L;
    QTest::newRow("negative beyond 80-bit range") << QByteArray("-1e5000") << false << 0.0L;
    // The exponent itself is larger than a 64-bit integer holds, so it must not wrap round to a
    // small one.
    QTest::newRow("huge exponent") << QByteArray("1e99999999999999999999") << false << 0.0L;
}

void TestNumberText::parseDataToken()
{
    QFETCH(QByteArray, token);
    QFETCH(bool, ok);
    QFETCH(long double, value);
    SetDecimalSeparator(','); // measurement files use "." whatever the user's separator
    long double actual = -99.0L;
    QCOMPARE(ParseDataToken(token.toStdString(), actual), ok);
    if (ok)
        QVERIFY2(TestSupport::SameBits(actual, value), TestSupport::ExactText(actual).constData());
}

void TestNumberText::leadingDataToken_data()
{
    QTest::addColumn<QByteArray>("text");
    // The characters up to the first space or the end, counted whether or not they form a number.
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("converted");
    QTest::addColumn<long double>("value");

    QTest::newRow("number before a space") << QByteArray("7100.5 1 2") << 6 << true << 7100.5L;
    QTest::newRow("number up to the end") << QByteArray("1.25e-3") << 7 << true << 1.25e-3L;
    QTest::newRow("long mantissa")
        << QByteArray("18446744073709551615.9 x") << 22 << true << kTwoTo64;
    QTest::newRow("text") << QByteArray("abc def") << 3 << false << 0.0L;
    // A tab does not end the token. The three characters "1", tab and "2" belong together and are
    // no number.
    QTest::newRow("tab inside") << QByteArray("1\t2 3") << 3 << false << 0.0L;
    QTest::newRow("comma") << QByteArray("7100,5 1") << 6 << false << 0.0L;
    // Overflow is treated like text here and stores 0, so the rest of the row can still be read.
    QTest::newRow("beyond 80-bit range") << QByteArray("1e5000 1") << 6 << false << 0.0L;
    QTest::newRow("empty") << QByteArray("") << 0 << false << 0.0L;
}

// The data row reader converts a token where it stands and skips it; a token that is no
// number reads as 0.
void TestNumberText::leadingDataToken()
{
    QFETCH(QByteArray, text);
    QFETCH(int, length);
    QFETCH(bool, converted);
    QFETCH(long double, value);
    // Left uninitialised: the call has to fill the cell in every case, also with the 0 for a token
    // that is no number.
    unsigned char cell[PackedLongDouble::Bytes];
    const size_t actualLength =
        LeadingDataToken(std::string_view(text.constData(), size_t(text.size())), cell);
    QCOMPARE(actualLength, size_t(length));
    QCOMPARE(PackedLongDouble::Load(cell), converted ? value : 0.0L);
}

// Tokens of at most 19 significant digits and powers of ten up to 10^27 either way, where the
// rounding to 64 bits is hardest; expected values are exact binary ones.
void TestNumberText::shortTokensRoundExactly_data()
{
    QTest::addColumn<QByteArray>("token");
    // A significand of up to 16 hexadecimal digits fits the 64 bits of a long double, so the
    // expected value involves no rounding of its own.
    QTest::addColumn<QByteArray>("exact"); // significand * 2^exponent, as "0x<hex>p<exponent>"

    struct Row
    {
        const char *name;
        const char *token;
        const char *exact;
    };
    // The first row is 73786976294838206500, or 2^66 + 36. Neighbours there are 8 apart and 36 is
    // 4.5 steps, so the tie goes to the even 4: 0x8000000000000004p3. The second is 2^66 + 236, or
    // 29.5 steps, and goes to 30, which is 0x1e. The powers of ten stop being exact after 10^27
    // because 5^27 still fits into 64 bits and 5^28 does not.
    const Row rows[] = {
        {"product halfway rounds to even (down)", "737869762948382065e2", "0x8000000000000004p3"},
        {"product halfway rounds to even (up)", "737869762948382067e2", "0x800000000000001ep3"},
        {"product just below halfway", "1475739525896764133e2", "0x8000000000000017p4"},
        {"product just above halfway", "1475739525896764131e2", "0x800000000000000bp4"},
        {"round-up carries into the next binade (10^2)", "5902958103587056517e2",
         "0x8000000000000000p6"},
        {"round-up carries into the next binade (10^7)", "3868562622766813359e7",
         "0x8000000000000000p22"},
        {"round-up carries into the next binade (10^9)", "9903520314283042199e9",
         "0x8000000000000000p30"},
        {"quotient just above halfway", "3294269041805892040e-19", "0xa8aaa4a7c19db42ap-65"},
        {"quotient just below halfway", "3414568125000636343e-19", "0xaed36d655e4c7ceep-65"},
        {"exact quotient", "3.90625", "0xfa00000000000000p-62"},
        {"exact quotient, many places", "-0.0000152587890625", "-0x8000000000000000p-79"},
        {"2^63 - 1, the largest signed 64-bit integer", "9223372036854775807",
         "0xfffffffffffffffep-1"},
        {"2^63, beyond signed 64 bits", "9223372036854775808", "0x8000000000000000p0"},
        {"19 nines", "9999999999999999999", "0x8ac7230489e7ffffp0"},
        {"19 nines times 10^27", "9999999999999999999e27", "0xe0352f62a19e306dp89"},
        {"19 nines over 10^27", "9.999999999999999999e-9", "0xabcc77118461cefcp-90"},
        {"10^27, the largest exact power", "1e27", "0xcecb8f27f4200f3ap26"},
        {"10^-27", "1e-27", "0x9e74d1b791e07e48p-153"},
        {"10^28, past the exact powers", "1e28", "0x813f3978f8940984p30"},
        {"10^-28", "1e-28", "0xfd87b5f28300ca0ep-157"},
        {"leading zeros beyond 19 digits", "00000000000000000000000001.5",
         "0xc000000000000000p-63"},
        {"leading zeros in the fraction", "0.00000000000000000000000015",
         "0xb9b0e5c31ef313fdp-146"},
        {"negative zero", "-0.000e5", "-0x0p0"},
        {"positive zero", "+0.0", "0x0p0"},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << QByteArray(row.token) << QByteArray(row.exact);
}

void TestNumberText::shortTokensRoundExactly()
{
    QFETCH(QByteArray, token);
    QFETCH(QByteArray, exact);
    bool consumedAll = false;
    // Read as hexadecimal, so the expected value does not depend on the decimal rounding under
    // test.
    const long double expected = ReferenceValue(exact.toStdString(), consumedAll);
    QVERIFY(consumedAll);
    long double actual = -99.0L;
    QVERIFY(ParseDataToken(token.toStdString(), actual));
    QVERIFY2(TestSupport::SameBits(actual, expected), TestSupport::ExactText(actual).constData());
    // The same token is read again from within a row. The call must stop at the space and give the
    // same bits as ParseDataToken.
    const QByteArray row = token + " 1 2";
    unsigned char cell[PackedLongDouble::Bytes];
    const size_t length =
        LeadingDataToken(std::string_view(row.constData(), size_t(row.size())), cell);
    const long double leading = PackedLongDouble::Load(cell);
    QCOMPARE(length, size_t(token.size()));
    QVERIFY2(TestSupport::SameBits(leading, expected), TestSupport::ExactText(leading).constData());
}

void TestNumberText::shortTokensRoundLikeStrtold()
{
    std::mt19937_64 random(20261104);
    for (int n = 0; n < 200000; ++n) {
        const std::string token = RandomShortToken(random);
        bool consumedAll = false;
        const long double expected = ReferenceValue(token, consumedAll);
        QVERIFY2(consumedAll, token.c_str());
        long double actual = -99.0L;
        // Success is required for every token, since exponents up to 29 and 20 digits stay far
        // inside the range.
        QVERIFY2(ParseDataToken(token, actual), token.c_str());
        const std::string row = token + " 7";
        unsigned char cell[PackedLongDouble::Bytes];
        // The length has to match as well, or a row reader would go on at the wrong place.
        QCOMPARE(LeadingDataToken(row, cell), token.size());
        const long double leading = PackedLongDouble::Load(cell);
        if (!TestSupport::SameBits(actual, expected) || !TestSupport::SameBits(leading, expected))
            QFAIL((token + ": " + TestSupport::ExactText(actual).toStdString() + ", expected " +
                   TestSupport::ExactText(expected).toStdString())
                      .c_str());
    }
}

// Numbers of every magnitude, half of them random bits near the quick range's ends; halfway
// cases (an odd 64-bit significand over 2^1 … 2^12 ends in 5 at the 22nd digit) and the
// numbers whose rounding carries into a new first digit.
void TestNumberText::formatExactWritesAsPrintf()
{
    // Zeros of both signs, the ends of the range, infinities and NaN, and the borders of the
    // notation: with 21 digits "%Lg" writes 1e20 in full and 1e21 with an exponent, and turns to
    // an exponent again below 0.0001.
    std::vector<long double> values{0.0L,
                                    -0.0L,
                                    1.0L,
                                    1e-7L,
                                    1e-5L,
                                    1e-4L,
                                    0.0001L - 1e-25L,
                                    1e20L,
                                    1e21L,
                                    1e21L - 65536.0L,
                                    std::numeric_limits<long double>::max(),
                                    std::numeric_limits<long double>::min(),
                                    std::numeric_limits<long double>::denorm_min(),
                                    std::numeric_limits<long double>::infinity(),
                                    -std::numeric_limits<long double>::infinity(),
                                    std::numeric_limits<long double>::quiet_NaN()};
    // Goes up tenfold to below 1e22 and adds the next number on either side and the reciprocal.
    // Around powers of ten, rounding decides whether there is one digit more.
    for (long double nines = 9.99999999999999999999L; nines < 1e22L; nines *= 10)
        values.insert(values.end(), {nines, std::nextafter(nines, 0.0L),
                                     std::nextafter(nines, 1e30L), 1 / nines});
    std::mt19937_64 random(20270105);
    for (int n = 0; n < 20000; ++n) {
        // Setting the top and the lowest bit gives an odd significand of full 64-bit length, which
        // a long double holds exactly.
        const std::uint64_t odd = random() | 1 | (std::uint64_t(1) << 63);
        // Divides by 2^1 to 2^12 in turn. An odd number over 2^k has exactly k decimal places, the
        // last of them a 5: over 2 it ends in .5, over 4 in .25 or .75.
        values.push_back(std::ldexp(static_cast<long double>(odd), -static_cast<int>(n % 12) - 1));
    }
    for (int n = 0; n < 60000; ++n) {
        const std::uint64_t significand = random() | (std::uint64_t(1) << 63);
        // Odd rounds take exponents from -90 to 29, even rounds from -16000 to 15999.
        const int exponent = n % 2 ? static_cast<int>(random() % 120) - 90
                                   : static_cast<int>(random() % 32000) - 16000;
        // The significand lies between 2^63 and 2^64, so taking 63 off puts the value between
        // 2^exponent and twice that.
        const long double value = std::ldexp(static_cast<long double>(significand), exponent - 63);
        // Every third value is negative. As 2 and 3 share no factor, both exponent ranges get both
        // signs.
        values.push_back(n % 3 ? value : -value);
    }
    for (const long double value : values) {
        const std::string expected = ReferenceExact(value);
        // Compares text, so NaN can be checked too, though it is not equal to itself as a number.
        if (FormatExact(value) != expected)
            QFAIL((FormatExact(value) + ", expected " + expected).c_str());
        // The "x" in front must survive, which shows that AppendExact adds to the string and does
        // not replace it.
        std::string appended = "x";
        AppendExact(appended, value);
        QCOMPARE(appended, "x" + expected);
    }
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
