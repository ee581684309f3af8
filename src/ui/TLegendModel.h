#pragma once

#include "platform/TColor.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QString>

#include <utility>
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
        QIcon swatch;
        QString name;
        QString fileName;
    };

    // The colour's swatch, made at its first use: 16 × 16 pixels, the colour in rows 2 to 13,
    // the face colour above and below.
    const QIcon &Swatch(TColor color);

    std::vector<Entry> m_entries;
    // A plot has ten curve colours: a short list, searched in turn.
    std::vector<std::pair<TColor, QIcon>> m_swatches;
};
