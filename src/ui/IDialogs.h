#pragma once

#include "model/TScanInfo.h"

#include <QFont>
#include <QList>
#include <QMessageBox>
#include <QString>

#include <vector>

class QWidget;

// What a file dialog should check before it accepts a name. Hiding the read-only box and a
// resizable dialog are what every file dialog does anyway.
struct FileDialogOptions
{
    bool fileMustExist = false;   // open dialogs
    bool overwritePrompt = false; // save dialogs
};

// The standard dialogs and message boxes, behind an interface so that tests can answer them
// without a modal window. Filters are written as "Description|mask|Description|mask".
class IDialogs
{
public:
    virtual ~IDialogs() = default;

    // The chosen full file name, or an empty string when the user cancels.
    virtual QString GetOpenFileName(QWidget *parent, const QString &title, const QString &filter,
                                    FileDialogOptions options) = 0;
    // As GetOpenFileName; defaultSuffix (without dot) is appended to a name without extension.
    // The dialog proposes initialFile in its folder; without one it opens in the last folder.
    virtual QString GetSaveFileName(QWidget *parent, const QString &title, const QString &filter,
                                    const QString &defaultSuffix, FileDialogOptions options,
                                    const QString &initialFile = QString()) = 0;
    // A modal box with one "OK" button.
    virtual void MessageBox(QWidget *parent, const QString &caption, const QString &text,
                            QMessageBox::Icon icon) = 0;
    // A modal question with the buttons "Ja", "Nein" and "Abbrechen": Yes, No or Cancel (also
    // when the box is closed otherwise).
    virtual QMessageBox::StandardButton AskYesNoCancel(QWidget *parent, const QString &caption,
                                                       const QString &text) = 0;
    // The file a dialog gave was opened or written: later dialogs open in its folder. A folder
    // is remembered only then, never for a name that failed.
    virtual void NoteFileUsed(const QString &fileName) { (void)fileName; }
    virtual void Beep() = 0;
    // The chosen font; ok tells whether the user confirmed (otherwise initial comes back).
    virtual QFont ChooseFont(QWidget *parent, const QFont &initial, bool &ok) = 0;
    // "Scans auswählen": the indices of the scans of the file the user chose, in file order;
    // empty when the user cancels.
    virtual QList<int> ChooseScans(QWidget *parent, const QString &fileName,
                                   const std::vector<TScanInfo> &scans) = 0;
    // The same dialog with "Gewählte Scans mitteln": merge tells whether the chosen scans are to
    // be merged as well. A dialog without that choice never merges.
    // A line of text the user types, proposed as initial; empty when the user cancels. A dialog
    // without it cancels.
    virtual QString AskText(QWidget *parent, const QString &caption, const QString &label,
                            const QString &initial)
    {
        (void)parent, (void)caption, (void)label, (void)initial;
        return {};
    }
    virtual QList<int> ChooseScansToMerge(QWidget *parent, const QString &fileName,
                                          const std::vector<TScanInfo> &scans, bool &merge)
    {
        merge = false;
        return ChooseScans(parent, fileName, scans);
    }
};
