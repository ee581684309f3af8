/*
 * Checks how TXasData reads column text (plain, comma-separated or with an XDI header) and how
 * TColumn splits and rejoins a column entry. Table-driven rows give small file contents with the
 * comments, parameters, columns and values expected of them, and each content is read both from a
 * file and from memory. A second test writes the same random number tokens in the own format and
 * as column text and demands equal tables, so the own format serves as the reference. Real
 * measurement files and the column entries complete the set. Files written by a test go to a
 * temporary directory that init() renews before each data row.
 */
#include "model/TColumn.h"
#include "model/TXasData.h"
#include "platform/TextFileReader.h"

#include "TableSupport.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <random>
#include <vector>

using Rows = std::vector<std::vector<long double>>;
// Lets a QVariant hold Rows, which QTest::addColumn and QFETCH need for the "values" column.
Q_DECLARE_METATYPE(Rows)

namespace {

using TableSupport::TableDifference;
using TableSupport::ToRows;
using TableSupport::ToStringList;

// Number texts of every form the own format reads, and some it reads as 0.
std::string RandomToken(std::mt19937_64 &random)
{
    // Both bounds are included, so pick(0, 8) reaches all nine entries of odd and pick(0, 30) == 0
    // is true about once in 31 calls.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    static const char *const odd[] = {"abc", "1e", "--1", "0x10", "inf", "nan", "1e5000", "+", "."};
    if (pick(0, 30) == 0)
        return odd[pick(0, 8)];
    std::string token = pick(0, 3) == 0 ? "-" : (pick(0, 9) == 0 ? "+" : "");
    // About one token in six may run to 30 digits, more than a 64-bit integer holds, so digits
    // beyond the precision of the result are exercised too.
    const int digits = pick(1, pick(0, 5) == 0 ? 30 : 12);
    // −1 means no point. Otherwise the point follows digit number point, counted from 0: with 3
    // digits, 0 gives "1.23" and 2 gives "123.".
    const int point = pick(-1, digits - 1);
    for (int i = 0; i < digits; ++i) {
        token += static_cast<char>('0' + pick(0, 9));
        if (i == point)
            token += '.';
    }
    // Dividing by 1 … 100 makes small exponents common while leaving a few large ones: 4950 / 99
    // gives 50, 4950 / 1 stays 4950. The extremes lie beyond the normal range of an 80-bit long
    // double, about 1e±4932.
    if (pick(0, 2) == 0)
        token += (pick(0, 1) ? "e" : "E") + std::to_string(pick(-4960, 4960) / pick(1, 100));
    return token;
}

using TokenRows = std::vector<std::vector<std::string>>;

// The first row holds numbers: a first line without any would be a label line in column text.
TokenRows RandomRows(std::mt19937_64 &random, int columnCount, size_t bytes)
{
    TokenRows rows{std::vector<std::string>(static_cast<size_t>(columnCount), "7")};
    size_t size = 0;
    // The limit is tested between rows only, so the last row is complete and the total may pass
    // bytes a little. Each token counts 2 more for its separator, a rough allowance; the row of
    // sevens is not counted.
    while (size < bytes) {
        std::vector<std::string> row;
        for (int c = 0; c < columnCount; ++c) {
            row.push_back(RandomToken(random));
            size += row.back().size() + 2;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The own format: a "%d" block with one "Col" line per column, tokens separated by a blank.
QByteArray OwnFormat(const TokenRows &rows)
{
    QList<QByteArray> lines;
    for (const auto &row : rows) {
        QByteArrayList tokens;
        for (const std::string &token : row)
            tokens.append(QByteArray::fromStdString(token));
        lines.append(tokens.join(' '));
    }
    // The column count comes from the first row, so rows must not be empty and its rows must be
    // equally long.
    return TestSupport::SpectrumText(static_cast<int>(rows.front().size()), lines);
}

// Column text with separators and line ends chosen per row from the given ones.
QByteArray ColumnText(const TokenRows &rows, const QByteArray &header,
                      const QByteArrayList &separators, const QByteArrayList &lineEnds,
                      std::mt19937_64 &random)
{
    // Draws one choice and returns it by value. The list must not be empty, or the upper bound
    // would be −1.
    auto any = [&](const QByteArrayList &choices) {
        return choices[std::uniform_int_distribution<qsizetype>(0, choices.size() - 1)(random)];
    };
    QByteArray text = header;
    for (const auto &row : rows) {
        // Indents the line by two blanks when a separator drawn for this purpose starts with a
        // blank. Tab and comma separators give no indent, and the separators between the tokens
        // are drawn anew.
        QByteArray line = any(separators).startsWith(' ') ? "  " : "";
        for (size_t c = 0; c < row.size(); ++c)
            line += (c == 0 ? "" : any(separators)) + QByteArray::fromStdString(row[c]);
        text += line + any(lineEnds);
    }
    return text;
}

// Takes the same bytes through a reader made from text instead of a file, so that a test can
// compare both ways in. The conversion keeps bytes such as Ctrl+Z.
TXasData ReadFromMemory(const QByteArray &text)
{
    TextFileReader reader = TextFileReader::FromText(text.toStdString());
    return TXasData(reader);
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, calling it once per row. init() is the exception: it runs before each of these calls.
class TestColumnText : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void rules_data();
    void rules();
    void sameDigitsSameBitsAsOwnFormat_data();
    void sameDigitsSameBitsAsOwnFormat();
    void realXdiFiles();
    void columnEntryParts_data();
    void columnEntryParts();

private:
    // Replacing the pointer deletes the former directory with its files, so no row sees what
    // another has written.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestColumnText::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure here keeps the test function from running without a directory to write to.
    QVERIFY(m_dir->isValid());
}

// Each row streams its fields in the order of the addColumn calls, and the types must match those
// of QFETCH in rules(). Expected comments end each line with CR LF whatever the file uses, without
// the comment character and the blanks after it; blanks at the end of a line stay.
void TestColumnText::rules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("comments");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<Rows>("values");

    // The label line has four words for three columns and is not used, so the names come from the
    // Column fields: the first word is the name, the rest the description. Column.9 stays a
    // parameter but makes no column. A field is split at its first colon, as the Scan.Member value
    // shows.
    QTest::newRow("XDI header")
        << QByteArray("# XDI/1.0 GSE/1.0\r\n"
                      "# Column.1: energy eV\r\n"
                      "# Column.2:  i0   counts, ion chamber \r\n"
                      "# Column.3: mutrans\r\n"
                      "# Column.9: beyond the columns\r\n"
                      "# Element.symbol:  Cu\r\n"
                      "# ScanParameters.Start: Scan.Member: Value\r\n"
                      "# Mono.d_spacing : 3.13553\r\n"
                      "# ///\r\n"
                      "#   Cu foil\r\n"
                      "#----\r\n"
                      "# energy i0 itrans mutrans\r\n"
                      "  8779.0  149013.7  -1.3070486\r\n"
                      "\t8789.0\t144864.7\t-1.3006104\r\n")
        << QByteArray("XDI/1.0 GSE/1.0\r\nColumn.1: energy eV\r\nColumn.2:  i0   counts, ion "
                      "chamber \r\nColumn.3: mutrans\r\nColumn.9: beyond the columns\r\n"
                      "Element.symbol:  Cu\r\nScanParameters.Start: Scan.Member: Value\r\n"
                      "Mono.d_spacing : 3.13553\r\n///\r\nCu foil\r\n----\r\n"
                      "energy i0 itrans mutrans\r\n")
        << QStringList{"Column.1=energy eV",    "Column.2=i0   counts, ion chamber",
                       "Column.3=mutrans",      "Column.9=beyond the columns",
                       "Element.symbol=Cu",     "ScanParameters.Start=Scan.Member: Value",
                       "Mono.d_spacing=3.13553"}
        << QStringList{"energy=eV", "i0=counts, ion chamber", "mutrans="}
        << Rows{{8779.0L, 149013.7L, -1.3070486L}, {8789.0L, 144864.7L, -1.3006104L}};
    QTest::newRow("XDI names override the label line, column by column")
        << QByteArray("# Column.2: I0 counts\n# e x y\n1 2 3\n")
        << QByteArray("Column.2: I0 "
                      "counts\r\ne x "
                      "y\r\n")
        << QStringList{"Column.2=I0 counts"} << QStringList{"e=", "I0=counts", "y="}
        << Rows{{1, 2, 3}};
    // The last header line with text, "from the beamline", has three words for two columns, so the
    // default names apply although "energy I0" further up would fit. The three blank lines, one of
    // them made of blanks, each leave an empty comment line.
    QTest::newRow("CR-only line ends, other comment characters, blank header lines")
        << QByteArray("; run 7\r\r! energy\tI0\r% from the beamline\r\r  \r7100.5\t2\r7101\t3\r")
        << QByteArray("run 7\r\n\r\nenergy\tI0\r\nfrom the beamline\r\n\r\n\r\n") << QStringList()
        << QStringList{"Spalte1=", "Spalte2="} << Rows{{7100.5L, 2}, {7101, 3}};
    QTest::newRow("label line is the last header line with text")
        << QByteArray("#energy\tI0\n#\n\n7100.5\t2\n") << QByteArray("energy\tI0\r\n\r\n\r\n")
        << QStringList() << QStringList{"energy=", "I0="} << Rows{{7100.5L, 2}};
    // "Sample.name: x" has two words for two columns, so the count alone would let it pass as a
    // label line.
    QTest::newRow("a field line is no label line")
        << QByteArray("# Sample.name: x\n1 2\n") << QByteArray("Sample.name: x\r\n")
        << QStringList{"Sample.name=x"} << QStringList{"Spalte1=", "Spalte2="} << Rows{{1, 2}};
    // The note stands after the first data row and does not enter the comments. The last row
    // counts although no line end follows it.
    QTest::newRow("mixed line ends; blank and comment lines between rows are skipped")
        << QByteArray("1 2\r\n3 4\n\r5 6\r7 8\n\r\n# note\n9 10") << QByteArray() << QStringList()
        << QStringList{"Spalte1=", "Spalte2="} << Rows{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};
    // Adjacent commas act as one separator: "7000.5,,3e-1" has two tokens, so 0.3 moves to the
    // second column and the third is filled with 0.
    QTest::newRow("comma-separated with a label line of words")
        << QByteArray("energy,mu,ref\r\n7000.25,1.5,-2\r\n7000.5,,3e-1\r\n")
        << QByteArray("energy,mu,ref\r\n") << QStringList() << QStringList{"energy=", "mu=", "ref="}
        << Rows{{7000.25L, 1.5L, -2}, {7000.5L, 0.3L, 0}};
    // A comma separates and is no decimal sign: "1,5 x 2" gives 1, 5, 0 for x, and the fourth
    // token 2 is dropped. In the last line "7e" reads as 0 and "0x1" is dropped likewise.
    QTest::newRow("short row, long row, tokens that are no numbers")
        << QByteArray("#a b c\n1 2 3\n4 5\n6 7 8 9\n1,5 x 2\n7100,5 7e 0x1\n")
        << QByteArray("a b c\r\n") << QStringList() << QStringList{"a=", "b=", "c="}
        << Rows{{1, 2, 3}, {4, 5, 0}, {6, 7, 8}, {1, 5, 0}, {7100, 5, 0}};
    QTest::newRow("label line with the wrong count")
        << QByteArray("# energy i0\n1 2 3\n") << QByteArray("energy i0\r\n") << QStringList()
        << QStringList{"Spalte1=", "Spalte2=", "Spalte3="} << Rows{{1, 2, 3}};
    QTest::newRow("no header") << QByteArray("1 2\n3 4") << QByteArray() << QStringList()
                               << QStringList{"Spalte1=", "Spalte2="} << Rows{{1, 2}, {3, 4}};
    // The literal is split after \x1a because a following 5 would be taken as a further hex digit
    // of the escape. The row "3 4" that Ctrl+Z cuts off is kept.
    QTest::newRow("Ctrl+Z ends the file, also inside a line")
        << QByteArray("1 2\r\n3 4\x1a"
                      "5 6\r\n7 8\r\n")
        << QByteArray() << QStringList() << QStringList{"Spalte1=", "Spalte2="}
        << Rows{{1, 2}, {3, 4}};
    QTest::newRow("only a header reads as before: nothing")
        << QByteArray("# XDI/1.0\r\n# Column.1: energy eV\r\n#----\r\n# energy\r\n") << QByteArray()
        << QStringList() << QStringList() << Rows{};
    QTest::newRow("own blocks without a data marker and without a number read as before")
        << QByteArray("%c\r\ncomment\r\n%p\r\nkey = value\r\n") << QByteArray("comment\r\n")
        << QStringList{"key = value"} << QStringList() << Rows{};
    // Before the data such a line leaves an empty comment line; after it, ",," is skipped instead
    // of becoming a row of zeros.
    QTest::newRow("a line of separators is blank")
        << QByteArray(" , ,\t\n1,2\n,,\n") << QByteArray("\r\n") << QStringList()
        << QStringList{"Spalte1=", "Spalte2="} << Rows{{1, 2}};
}

void TestColumnText::rules()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, comments);
    QFETCH(QStringList, parameters);
    QFETCH(QStringList, columns);
    QFETCH(Rows, values);

    const TXasData data(TestSupport::WriteFile(*m_dir, "data.xdi", content));
    QCOMPARE(QByteArray::fromStdString(data.Comments), comments);
    QCOMPARE(ToStringList(data.Parameters), parameters);
    QCOMPARE(ToStringList(data.Columns), columns);
    QCOMPARE(data.Values.ColumnCount(), static_cast<size_t>(columns.size()));
    // Compared without tolerance: the reader has to reach the very long double that the compiler
    // makes of the literal, such as 0.3L for "3e-1".
    QVERIFY(ToRows(data.Values) == values);
    const TXasData fromMemory = ReadFromMemory(content);
    QCOMPARE(fromMemory.Columns, data.Columns);
    QCOMPARE(TableDifference(fromMemory.Values, data.Values), QString());
}

// The same digits in the own format and as column text, over several read blocks so that line
// ends and lines fall across block boundaries.
void TestColumnText::sameDigitsSameBitsAsOwnFormat_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArrayList>("separators");
    QTest::addColumn<QByteArrayList>("lineEnds");

    QTest::newRow("XDI") << QByteArray("# XDI/1.0\r\n# Column.1: energy eV\r\n#----\r\n# e a b\r\n")
                         << QByteArrayList{"  ", " ", "\t"} << QByteArrayList{"\r\n", "\n"};
    QTest::newRow("plain, lone CRs")
        << QByteArray("# e a b\r") << QByteArrayList{" ", "   "} << QByteArrayList{"\r"};
    // With no header the row of sevens from RandomRows is the first line of the file, which is
    // where its being numeric matters.
    QTest::newRow("bare, all line ends")
        << QByteArray() << QByteArrayList{" ", "\t "} << QByteArrayList{"\r\n", "\n", "\r"};
    QTest::newRow("comma-separated")
        << QByteArray("e,a,b\n") << QByteArrayList{",", ", "} << QByteArrayList{"\n", "\r\n"};
}

void TestColumnText::sameDigitsSameBitsAsOwnFormat()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArrayList, separators);
    QFETCH(QByteArrayList, lineEnds);

    // The fixed seed, used for the rows first, gives all data rows of this test the same tokens.
    // The generator then goes on to choose separators and line ends.
    std::mt19937_64 random(11);
    const TokenRows rows = RandomRows(random, 3, size_t{1} << 20);
    const TXasData own(TestSupport::WriteFile(*m_dir, "own.txt", OwnFormat(rows)));
    const QByteArray text = ColumnText(rows, header, separators, lineEnds, random);
    const TXasData column(TestSupport::WriteFile(*m_dir, "column.txt", text));
    // Has to come before the comparisons: two tables that both came out empty would otherwise
    // count as equal.
    QCOMPARE(own.Values.RowCount(), rows.size());
    QCOMPARE(TableDifference(column.Values, own.Values), QString());
    QCOMPARE(TableDifference(ReadFromMemory(text).Values, own.Values), QString());
}

// Two files of the XAS Data Library. The iron foil is also kept in the own format, converted
// from the same file: both read to the same table.
void TestColumnText::realXdiFiles()
{
    const TXasData foil(TestSupport::RealData("Fe_Foil_rt_2016Foils.xdi"));
    QCOMPARE(ToStringList(foil.Columns), QStringList({"energy=eV", "itrans=", "i0="}));
    // QCOMPARE leaves the function when it fails, so this size check also guards the indices 4 and
    // 16 below.
    QCOMPARE(foil.Parameters.size(), size_t(27));
    QCOMPARE(QString::fromStdString(foil.Parameters[4]), QString("Element.edge=K"));
    // The two blanks inside the value are kept; only those around it are dropped.
    QCOMPARE(QString::fromStdString(foil.Parameters[16]), QString("Beamline.I1=N2,  10 cm"));
    QVERIFY(foil.Comments.starts_with("XDI/1.1  GSE/2.0\r\nColumn.1: energy eV\r\n"));
    QVERIFY(foil.Comments.ends_with("\r\n-------------------------\r\nenergy  itrans  i0\r\n"));
    const TXasData converted(TestSupport::RealData("fe_k_foil.txt"));
    // An empty difference text stands for equal tables.
    QCOMPARE(TableDifference(foil.Values, converted.Values), QString());
    QVERIFY(foil.Values.FirstColumnAscending());

    const TXasData copper(TestSupport::RealData("cu_metal_rt.xdi"));
    QCOMPARE(ToStringList(copper.Columns),
             QStringList({"energy=eV", "i0=", "itrans=", "mutrans="}));
    QCOMPARE(copper.Parameters.size(), size_t(22));
    QCOMPARE(QString::fromStdString(copper.Parameters.back()), QString("GSE.EXTRA=config 1"));
    QVERIFY(copper.Comments.ends_with(
        "///\r\nCu foil Room Temperature\r\nmeasured at beamline 13-ID\r\n----\r\n"
        "energy i0 itrans mutrans\r\n"));
    const Rows rows = ToRows(copper.Values);
    QCOMPARE(rows.size(), size_t(408));
    // The extra parentheses are needed because the preprocessor would take the commas inside the
    // braces as separators of macro arguments. The size check above makes sure that there is a
    // first and a last row.
    QVERIFY((rows.front() ==
             std::vector<long double>{8779.0L, 149013.7L, 550643.089065L, -1.3070486L}));
    QVERIFY((rows.back() ==
             std::vector<long double>{10145.86L, 93726.7L, 73074.0996945L, 0.24890911L}));
}

void TestColumnText::columnEntryParts_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    QTest::newRow("name and unit") << "energy=eV"
                                   << "energy"
                                   << "eV";
    QTest::newRow("no description") << "mu="
                                    << "mu"
                                    << "";
    QTest::newRow("no equals sign") << "i0"
                                    << "i0"
                                    << "";
    QTest::newRow("equals sign in the description") << "ratio=a=b"
                                                    << "ratio"
                                                    << "a=b";
    QTest::newRow("no name") << "=counts"
                             << ""
                             << "counts";
}

// The first "=" parts an entry, and an entry with one reads back from its parts.
void TestColumnText::columnEntryParts()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(QString, description);

    const TColumn column = TColumn::FromEntry(entry.toStdString());
    QCOMPARE(QString::fromStdString(column.Name), name);
    QCOMPARE(QString::fromStdString(column.Description), description);
    // An entry without "=" is left out, since "i0" and "i0=" have the same parts and Entry()
    // cannot tell them apart.
    if (entry.contains(u'='))
        QCOMPARE(QString::fromStdString(column.Entry()), entry);
}

// Supplies main() with a QCoreApplication, so the test runs without a display. The moc include
// after it must stay, as the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestColumnText)
#include "tst_columntext.moc"
