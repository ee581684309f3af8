#pragma once

#include "model/TScanInfo.h"

#include <QDialog>
#include <QList>

#include <vector>

class QCheckBox;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Scans auswählen": the scans of a file with key, title, points and columns; several rows can
// be chosen. A few scans are all chosen at first, a long list none, so that one OK does not load
// a hundred spectra; "alle" and "keine" choose the rows shown, and a long list has a filter on
// key and title.
class TScanDialog : public QDialog
{
    Q_OBJECT

public:
    // Up to this many scans are all chosen when the dialog opens, and no filter is offered.
    static constexpr size_t AllChosenUpTo = 10;

    // With OffersMerge, a check box "Gewählte Scans mitteln" under the list.
    enum Offer { ChoiceOnly, OffersMerge };
    TScanDialog(const QString &fileName, const std::vector<TScanInfo> &scans,
                QWidget *parent = nullptr, Offer offer = ChoiceOnly);

    // The indices of the chosen rows in file order, also of rows the filter hides.
    QList<int> ChosenScans() const;
    // Whether the chosen scans are to be merged too: the box is there, ticked, and two or more
    // scans are chosen.
    bool MergeChosen() const;

    QTreeWidget *ScanList() const { return m_list; }
    QDialogButtonBox *Buttons() const { return m_buttons; }

private:
    QHBoxLayout *CreateChoiceRow(bool filtered);
    // Shows the rows whose key or title contains the text, in any case.
    void Filter(const QString &text);
    void ChooseShown(bool chosen);
    void ChoiceChanged();

    QTreeWidget *m_list;
    QDialogButtonBox *m_buttons;
    QLineEdit *m_filter = nullptr;
    QPushButton *m_allButton = nullptr;
    QPushButton *m_noneButton = nullptr;
    QLabel *m_chosenLabel = nullptr;
    QCheckBox *m_mergeBox = nullptr;
};
