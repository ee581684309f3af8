#pragma once

#include "TestSupport.h"

#include "model/TScanInfo.h"
#include "model/TValueTable.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// Comparisons of what the readers give: entries, scan lists and tables, shown readably.
namespace TableSupport {

// Byte for byte: the readers keep names as they stand, whatever their encoding.
inline QStringList ToStringList(const std::vector<std::string> &entries)
{
    QStringList list;
    for (const std::string &entry : entries)
        list.append(QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
    return list;
}

// "key|title|points|columns", a line a scan.
inline QString ScanList(const std::vector<TScanInfo> &scans)
{
    QStringList rows;
    for (const TScanInfo &scan : scans)
        rows.append(QString("%1|%2|%3|%4")
                        .arg(QString::fromStdString(scan.Key), QString::fromStdString(scan.Title))
                        .arg(scan.Points)
                        .arg(scan.Columns));
    return rows.join('\n');
}

// A table's cells, row by row.
inline std::vector<std::vector<long double>> ToRows(const TValueTable &table)
{
    std::vector<std::vector<long double>> rows(table.RowCount());
    for (size_t r = 0; r < table.RowCount(); ++r)
        for (size_t c = 0; c < table.ColumnCount(); ++c)
            rows[r].push_back(table[r][c]);
    return rows;
}

// Where two tables differ, bit for bit; empty when they are the same.
inline QString TableDifference(const TValueTable &actual, const TValueTable &expected)
{
    if (actual.RowCount() != expected.RowCount() || actual.ColumnCount() != expected.ColumnCount())
        return QString("%1 × %2 instead of %3 × %4")
            .arg(actual.RowCount())
            .arg(actual.ColumnCount())
            .arg(expected.RowCount())
            .arg(expected.ColumnCount());
    for (size_t r = 0; r < actual.RowCount(); ++r)
        for (size_t c = 0; c < actual.ColumnCount(); ++c)
            if (!TestSupport::SameBits(actual[r][c], expected[r][c]))
                return QString("row %1 column %2: %3 instead of %4")
                    .arg(r)
                    .arg(c)
                    .arg(TestSupport::ExactText(actual[r][c]),
                         TestSupport::ExactText(expected[r][c]));
    return {};
}

} // namespace TableSupport
