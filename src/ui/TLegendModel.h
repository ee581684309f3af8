#pragma once

#include "platform/TColor.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QString>

#include <vector>

// The rows of the plot window's legend: a drawn spectrum's name, a swatch of its curve's colour
// and, as the tool tip, the whole name and the file (a long name is cut in the list). A plot of
// thousands of spectra has only a few colours, so each swatch is made once and shared.
class TLegendModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void Clear();
    void Append(TColor color, const QString &name, const QString &fileName);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    static constexpr int SwatchSize = 16;

private:
    struct Entry
    {
        TColor color;
        QString name;
        QString fileName;
    };

    // Makes the colour's swatch unless there is one: 16 × 16 pixels, the colour in rows 2 to 13,
    // the face colour above and below.
    void AddSwatch(TColor color);

    std::vector<Entry> m_entries;
    QHash<TColor, QIcon> m_swatches;
};
