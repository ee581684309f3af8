/*
 * Writes spectrum files byte by byte, reads them with TXasData and compares comments, parameters,
 * column names and numbers with what the format's rules give. Small hand-made files cover the
 * header and the row forms; a generated file of about a megabyte compares the number reader with
 * strtold. Most checks on the table are repeated with several part sizes, because the rows may be
 * converted in parallel and the result must not depend on where a part ends. The flag for
 * ascending energies is tested in the same way. Each test row works in a fresh temporary directory
 * made by init, so the fixed file names do not clash.
 */
#include "model/TXasData.h"
#include "platform/Exceptions.h"

#include "TableSupport.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <locale.h>
#include <random>
#include <vector>

using Rows = std::vector<std::vector<long double>>;
// Needed so that a table of expected values can travel through Qt Test's data columns, which keep
// their cells as meta types.
Q_DECLARE_METATYPE(Rows)

namespace {

using TableSupport::ToRows;
using TableSupport::ToStringList;

// What a token must read as: strtold in the C locale when it takes the whole token and stays
// in range, else 0.
long double ReferenceToken(const std::string &token)
{
    // Made once and kept for the whole run. Passing the locale to strtold_l keeps the decimal
    // point a point whatever locale the process has set.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // strtold also accepts hexadecimal numbers, infinities and NaNs, which the reader must turn
    // into 0. Each of these spellings contains one of the letters x, i or n, which no decimal
    // number has.
    if (token.empty() || token.find_first_of("xXiInN") != std::string::npos)
        return 0.0L;
    char *end = nullptr;
    const long double value = strtold_l(token.c_str(), &end, cLocale);
    // Stopping short of the token's end means 0 for the whole token: "1,5" is read up to the comma
    // and so counts as 0, not 1. A result too small for the type is no infinity and is returned as
    // strtold gives it.
    if (end != token.c_str() + token.size() || std::isinf(value))
        return 0.0L;
    return value;
}

// Builds a decimal token of sign, digits, point and exponent, and about once in 31 calls takes a
// malformed or overflowing one instead. The index range 0 to 8 must match the nine entries of odd.
std::string RandomToken(std::mt19937_64 &random)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    static const char *const odd[] = {"1,5", "abc", "1e", "--1", "0x10", "inf", "1e5000", "+", "."};
    if (pick(0, 30) == 0)
        return odd[pick(0, 8)];
    std::string token = pick(0, 3) == 0 ? "-" : "";
    // One token in six may have up to 30 digits, more than a long double can hold, so that
    // rounding is tested as well.
    const int digits = pick(1, pick(0, 5) == 0 ? 30 : 12);
    // The value -1 matches no digit and leaves the point out; digits - 1 puts it after the last
    // digit, as in "123.".
    const int point = pick(-1, digits - 1);
    for (int i = 0; i < digits; ++i) {
        token += static_cast<char>('0' + pick(0, 9));
        if (i == point)
            token += '.';
    }
    if (pick(0, 2) == 0)
        token += (pick(0, 1) ? "e" : "E") + std::to_string(pick(-40, 40));
    return token;
}

// Serves the failure messages: each row stands in brackets, so rows without cells can still be
// counted.
QString RowsText(const Rows &rows)
{
    QStringList lines;
    for (const auto &row : rows) {
        QStringList cells;
        for (long double v : row)
            cells.append(QString::fromLatin1(TestSupport::ExactText(v)));
        lines.append("[" + cells.join(' ') + "]");
    }
    return lines.join(' ');
}

} // namespace

class TestXasData : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void parse_data();
    void parse();
    void largeFile();
    void ascendingEnergies_data();
    void ascendingEnergies();
    void realFile();
    void missingFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestXasData::init()
{
    // Qt Test calls init before every data row. The new directory is made first, then the
    // assignment deletes the one before with its files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestXasData::parse_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("comments");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<Rows>("values");

    // Without a "%d" line the file is read as column text (tst_columntext).
    QTest::newRow("no marker") << QByteArray("text\r\n1 2 3\r\n") << QByteArray("text\r\n")
                               << QStringList() << QStringList{"Spalte1=", "Spalte2=", "Spalte3="}
                               << Rows{{1, 2, 3}};
    // Text before the first marker is lost, and so is the rest of a marker line. Comment lines
    // lose their leading white space but keep the trailing blanks, while parameters are trimmed at
    // both ends and an empty one is kept. The second %c block adds to the first, and an indented
    // marker still counts. The byte e4 must come through unconverted.
    QTest::newRow("comment and parameter blocks")
        << QByteArray("before any marker\r\n"
                      "%c comment marker text ignored\r\n"
                      "   text  \r\n"
                      "\t\xe4nderung\r\n"
                      "%p\r\n"
                      "  a = 1 \t\r\n"
                      "\r\n"
                      "%c\r\n"
                      "second block\r\n"
                      "  %p\r\n"
                      "b=2\r\n"
                      "%d\r\n")
        << QByteArray("text  \r\n\xe4nderung\r\nsecond block\r\n")
        << QStringList{"a = 1", "", "b=2"} << QStringList() << Rows{};
    QTest::newRow("'%data' is the data marker, '%D' a block line")
        << QByteArray("%c\r\n%D\r\n%\r\n%data follows\r\nCol 1 E eV\r\n# E\r\n7\r\n")
        << QByteArray("%D\r\n%\r\n") << QStringList() << QStringList{"E=eV"} << Rows{{7.0L}};
    QTest::newRow("file ends in the header")
        << QByteArray("%c\r\ncomment\r\n") << QByteArray("comment\r\n") << QStringList()
        << QStringList() << Rows{};
    // The first line after the column lines is dropped, here "1 2 3". That leaves "4 5 6" and the
    // empty line as two rows, which have no cells because no column was declared.
    QTest::newRow("'%d' directly followed by data: empty rows")
        << QByteArray("%d\r\n1 2 3\r\n4 5 6\r\n\r\n") << QByteArray() << QStringList()
        << QStringList() << Rows{{}, {}};
    QTest::newRow("line after the column lines is discarded even with numbers")
        << QByteArray("%d\r\nCol 1 E\r\n  Col 2 I0\r\n1 2\r\n3 4\r\n") << QByteArray()
        << QStringList() << QStringList{"E=", "I0="} << Rows{{3.0L, 4.0L}};
    // A second blank after "Col" shifts the parts: "1" becomes the name and "Energy eV" the rest.
    // "col 6 x" does not match in lower case and is the dropped line, so "Col 7 y" is read as
    // data: "Col" gives 0, 7 stays, "y" gives 0, and the two missing cells are 0.
    QTest::newRow("column line forms")
        << QByteArray("%d\r\n"
                      "Col  1 Energy eV\r\n"
                      "Col 2 Energy\r\n"
                      "Col 3 Energy eV  \r\n"
                      "Col 4  i0   counts, ion chamber\r\n"
                      "Col 5\r\n"
                      "col 6 x\r\n"
                      "Col 7 y\r\n")
        << QByteArray() << QStringList()
        << QStringList{"1=Energy eV", "Energy=", "Energy=eV  ", "i0=counts, ion chamber", "5="}
        << Rows{{0, 7, 0, 0, 0}}; // "col 6 x" ends the column lines
    // Cells that are missing or unreadable become 0, and surplus ones are dropped. Blanks separate
    // cells but tabs do not, so "1\t2\t3" is one unreadable token and the row is all zeros. Inside
    // the data "%c" is no marker any more. The last row counts although no line break follows it.
    QTest::newRow("data tokens") << QByteArray(
                                        "%d\r\nCol 1 E\r\nCol 2 I0\r\nCol 3 I1\r\n# E I0 I1\r\n"
                                        "  7100.5   1.25e-3  0.5\r\n"
                                        "7100.5 1.25e-3\r\n"
                                        "\r\n"
                                        "7100,5 1 2\r\n"
                                        "1\t2\t3\r\n"
                                        "1 2 3 4 5\r\n"
                                        "%c 1 -2\r\n"
                                        "1e5000 +1E+1 abc\r\n"
                                        "    \r\n"
                                        "-7 8")
                                 << QByteArray() << QStringList() << QStringList{"E=", "I0=", "I1="}
                                 << Rows{{7100.5L, 1.25e-3L, 0.5L},
                                         {7100.5L, 1.25e-3L, 0},
                                         {0, 0, 0},
                                         {0, 1, 2},
                                         {0, 0, 0},
                                         {1, 2, 3},
                                         {0, 1, -2},
                                         {0, 10, 0},
                                         {0, 0, 0},
                                         {-7, 8, 0}};
    // Inside a line Ctrl+Z cuts off just the rest of that line: "3", Ctrl+Z, "4" gives the row 3,
    // 0, and 5 6 is still read. At the start of a line it ends the table, so 7 8 and 9 10 are
    // missing.
    QTest::newRow("Ctrl+Z starting a line ends the rows")
        << QByteArray("%d\r\nCol 1 E\r\nCol 2 I\r\n#\r\n1 2\r\n3\x1a"
                      "4\r\n5 6\r\n\x1a"
                      "7 8\r\n9 10\r\n")
        << QByteArray() << QStringList() << QStringList{"E=", "I="} << Rows{{1, 2}, {3, 0}, {5, 6}};
    // A single final break ends the last row without adding one; the second break closes an empty
    // line, which is a row.
    QTest::newRow("two final line breaks give a row of zeros")
        << QByteArray("%d\r\nCol 1 E\r\nCol 2 I\r\n#\r\n5 6\r\n\r\n") << QByteArray()
        << QStringList() << QStringList{"E=", "I="} << Rows{{5, 6}, {0, 0}};
}

void TestXasData::parse()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, comments);
    QFETCH(QStringList, parameters);
    QFETCH(QStringList, columns);
    QFETCH(Rows, values);

    const std::string path = TestSupport::WriteFile(*m_dir, "data.txt", content);
    const TXasData data(path);
    QCOMPARE(QByteArray::fromStdString(data.Comments), comments);
    QCOMPARE(ToStringList(data.Parameters), parameters);
    QCOMPARE(ToStringList(data.Columns), columns);
    // The table's width comes from the column lines, not from the number of cells in the rows.
    QCOMPARE(data.Values.ColumnCount(), static_cast<size_t>(columns.size()));
    const Rows actual = ToRows(data.Values);
    QVERIFY2(actual == values, qPrintable(RowsText(actual)));
    // Rows converted in parallel parts of a line or a few lines give the same table.
    for (const size_t partBytes : {1, 5, 16}) {
        const Rows inParts = ToRows(TXasData(path, partBytes).Values);
        QVERIFY2(inParts == values, qPrintable(RowsText(inParts)));
    }
}

// A file of several read blocks with numbers of every form: each reads as strtold reads it,
// also when the rows are converted in parallel parts.
void TestXasData::largeFile()
{
    // The fixed seed makes the same file on every run with the same standard library, so a failure
    // can be repeated.
    std::mt19937_64 random(7);
    const int columnCount = 4;
    QByteArray content = TestSupport::SpectrumText(columnCount, {});
    Rows expected;
    while (content.size() < (1 << 20)) {
        std::vector<long double> row(columnCount, 0.0L);
        // With four columns this gives 0 to 5 tokens: empty lines, short lines and lines with one
        // token too many.
        const int tokens = std::uniform_int_distribution<int>(0, columnCount + 1)(random);
        QByteArray line;
        for (int c = 0; c < tokens; ++c) {
            const std::string token = RandomToken(random);
            line += QByteArray(std::uniform_int_distribution<int>(c == 0 ? 0 : 1, 3)(random), ' ');
            line += QByteArray::fromStdString(token);
            // The fifth token goes into the line but not into the expected row, since the reader
            // has to drop it.
            if (c < columnCount)
                row[static_cast<size_t>(c)] = ReferenceToken(token);
        }
        // Every third line ends in a bare line feed, so both line ends occur in one file.
        content += line + (expected.size() % 3 == 0 ? "\n" : "\r\n");
        expected.push_back(row);
    }
    const std::string path = TestSupport::WriteFile(*m_dir, "large.txt", content);
    // Read row after row, and in parallel parts of 16 KiB.
    for (const size_t partBytes : {TXasData::DefaultPartBytes, size_t{1} << 14}) {
        const Rows actual = ToRows(TXasData(path, partBytes).Values);
        // Must come before the loops, which index expected by the rows of actual.
        QCOMPARE(actual.size(), expected.size());
        for (size_t r = 0; r < actual.size(); ++r)
            for (size_t c = 0; c < size_t(columnCount); ++c)
                if (!TestSupport::SameBits(actual[r][c], expected[r][c]))
                    QFAIL(qPrintable(QString("parts of %1 bytes, row %2 column %3: %4, expected %5")
                                         .arg(partBytes)
                                         .arg(r)
                                         .arg(c)
                                         .arg(TestSupport::ExactText(actual[r][c]),
                                              TestSupport::ExactText(expected[r][c]))));
    }
}

// The reader says the energies ascend only when none falls below the one before: also where
// one part of a file read in parallel ends and the next begins (parts of 8 bytes put a part's end
// between almost every two rows), and not for a negative energy, whose bits sort above the
// positive ones. A search that halves the rows relies on it.
void TestXasData::ascendingEnergies_data()
{
    QTest::addColumn<QList<int>>("hundredths");
    QTest::addColumn<bool>("ascending");

    // Whole hundredths of an eV, 7000.00 to 7001.17 in steps of 0.03, so that the falls below can
    // be exact.
    QList<int> rising;
    for (int i = 0; i < 40; ++i)
        rising.append(700000 + 3 * i);
    QTest::newRow("rising") << rising << true;
    QList<int> equal = rising;
    equal[20] = equal[19];
    QTest::newRow("equal neighbours") << equal << true;
    QList<int> negative = rising;
    negative.back() = -5;
    QTest::newRow("a negative last energy") << negative << false;
    for (qsizetype row = 1; row < rising.size(); ++row) {
        QList<int> fall = rising;
        // The smallest drop these numbers allow, 0.01 below the row before. It is placed at each
        // of the 39 pairs of neighbours in turn, so some falls lie across the end of a part
        // whatever the part size.
        fall[row] = fall[row - 1] - 1;
        QTest::addRow("a fall at row %d", int(row)) << fall << false;
    }
}

void TestXasData::ascendingEnergies()
{
    QFETCH(QList<int>, hundredths);
    QFETCH(bool, ascending);
    QList<QByteArray> rows;
    // The integer is written with an exponent, as in 700003e-2, which keeps the text free of
    // rounding in a double.
    for (int h : hundredths)
        rows.append(QByteArray::number(h) + "e-2 1.5");
    const std::string path =
        TestSupport::WriteFile(*m_dir, "energies.txt", TestSupport::SpectrumText(2, rows));
    for (const size_t partBytes : {TXasData::DefaultPartBytes, size_t{8}, size_t{64}}) {
        const TXasData data(path, partBytes);
        QCOMPARE(data.Values.RowCount(), size_t(hundredths.size()));
        QVERIFY2(data.Values.FirstColumnAscending() == ascending,
                 qPrintable(QString("parts of %1 bytes").arg(partBytes)));
    }
}

void TestXasData::realFile()
{
    const TXasData data(TestSupport::RealData("fe_k_foil.txt"));
    QCOMPARE(ToStringList(data.Columns),
             QStringList({"energy=eV", "itrans=counts, transmission ion chamber behind the sample",
                          "i0=counts, incident beam ion chamber"}));
    QVERIFY(data.Comments.starts_with("Fe K edge, iron metal foil, room temperature, "
                                      "transmission.\r\nName: Fe\r\n"));
    QCOMPARE(QString::fromStdString(data.Parameters.front()), QString("Element.symbol = Fe"));
    QCOMPARE(data.Values.RowCount(), size_t(532));
    const Rows rows = ToRows(data.Values);
    // Compared without a tolerance: the reader has to round 87297.90 to the same long double as
    // the compiler does for the literal.
    QVERIFY((rows.front() == std::vector<long double>{7012.0L, 87297.90L, 113841.90L}));
    QVERIFY((rows.back() == std::vector<long double>{7755.887L, 3441.90L, 75305.90L}));
}

// The constructor itself raises the error, so a missing file does not pass for an empty table.
void TestXasData::missingFile()
{
    QCOMPARE(TestSupport::RaisedMessage(
                 [&] { TXasData data(m_dir->filePath("missing.txt").toStdString()); }),
             QString("Datei nicht gefunden"));
}

QTEST_GUILESS_MAIN(TestXasData)
#include "tst_xasdata.moc"
