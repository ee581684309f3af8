#pragma once

#include "model/TScanInfo.h"

#include <QDialog>
#include <QList>

#include <vector>

class QDialogButtonBox;
class QTreeWidget;

// "Scans auswählen": the scans of a file with key, title, points and columns; several rows can
// be chosen, all are chosen at first.
class TScanDialog : public QDialog
{
    Q_OBJECT

public:
    TScanDialog(const QString &fileName, const std::vector<TScanInfo> &scans,
                QWidget *parent = nullptr);

    // The indices of the chosen rows in file order.
    QList<int> ChosenScans() const;

    QTreeWidget *ScanList() const { return m_list; }
    QDialogButtonBox *Buttons() const { return m_buttons; }

private:
    QTreeWidget *m_list;
    QDialogButtonBox *m_buttons;
};
