/*
 * Holds the legend's rows and answers the views by role from the stored entries. Changes to the
 * rows are bracketed by the model's begin and end calls, which keep attached views in step.
 * Clearing drops the rows but keeps the swatches, so the next plot can reuse them.
 */
#include "TLegendModel.h"

#include "BitmapImage.h"

#include "platform/TBitmap.h"

#include <QPixmap>

void TLegendModel::Clear()
{
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void TLegendModel::Append(TColor color, const QString &name, const QString &fileName)
{
    const int row = static_cast<int>(m_entries.size());
    const QIcon &swatch = Swatch(color);
    beginInsertRows({}, row, row);
    m_entries.push_back({swatch, name, fileName});
    endInsertRows();
}

int TLegendModel::rowCount(const QModelIndex &parent) const
{
    // A list's rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant TLegendModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return entry.name;
    case Qt::DecorationRole:
        return entry.swatch;
    case Qt::ToolTipRole:
        return entry.name + u'\n' + entry.fileName;
    default:
        return {};
    }
}

// The reference holds only until another new colour is added, as the vector may then move its
// elements; Append copies the icon into its entry at once.
const QIcon &TLegendModel::Swatch(TColor color)
{
    for (const auto &[known, swatch] : m_swatches)
        if (known == color)
            return swatch;
    TBitmap picture(SwatchSize, SwatchSize);
    TCanvas &canvas = picture.Canvas();
    canvas.Pen = TPen{clBtnFace, psSolid, pmCopy};
    canvas.Brush = TBrush{clBtnFace, bsSolid};
    canvas.Rectangle(0, 0, SwatchSize, SwatchSize);
    canvas.Pen.Color = color;
    canvas.Brush.Color = color;
    // The lower edge is exclusive: 16 - 2 = 14 makes row 13 the last coloured one.
    canvas.Rectangle(0, 2, SwatchSize, SwatchSize - 2);
    // A copy: the pixmap may keep the image's pixels, and the picture's end with this call.
    m_swatches.emplace_back(color, QIcon(QPixmap::fromImage(BitmapImage(picture).copy())));
    return m_swatches.back().second;
}
