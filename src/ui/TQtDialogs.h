#pragma once

#include "IDialogs.h"

class QFileDialog;

// The dialogs of a running program: Qt's file, font and message dialogs and the system beep.
// A file dialog opens at the file it proposes, or in the folder of the file last opened or
// written through a dialog during this run.
class TQtDialogs : public IDialogs
{
public:
    QString GetOpenFileName(QWidget *parent, const QString &title, const QString &filter,
                            FileDialogOptions options) override;
    QString GetSaveFileName(QWidget *parent, const QString &title, const QString &filter,
                            const QString &defaultSuffix, FileDialogOptions options,
                            const QString &initialFile = QString()) override;
    void MessageBox(QWidget *parent, const QString &caption, const QString &text,
                    QMessageBox::Icon icon) override;
    QMessageBox::StandardButton AskYesNoCancel(QWidget *parent, const QString &caption,
                                               const QString &text) override;
    void NoteFileUsed(const QString &fileName) override;
    void Beep() override;
    QFont ChooseFont(QWidget *parent, const QFont &initial, bool &ok) override;
    QList<int> ChooseScans(QWidget *parent, const QString &fileName,
                           const std::vector<TScanInfo> &scans) override;
    QList<int> ChooseScansToMerge(QWidget *parent, const QString &fileName,
                                  const std::vector<TScanInfo> &scans, bool &merge) override;
    QString AskText(QWidget *parent, const QString &caption, const QString &label,
                    const QString &initial) override;

    // "Bitmap (*.bmp)|*.bmp|Alle Dateien (*.*)|*.*" becomes "Bitmap (*.bmp);;Alle Dateien (*)".
    // Masks separated by ";" become a blank-separated list, and "*.*" becomes "*" because Qt,
    // unlike Windows, would hide files without an extension behind "*.*".
    static QString QtFilter(const QString &filter);

    // The font with the name of the style it is drawn in, by which the font dialog finds the
    // style to preselect (without one it may pick the family's first style, such as "Oblique").
    static QFont WithStyleName(const QFont &font);

private:
    // Runs the dialog at the proposed file or in the last folder.
    QString ChosenFile(QFileDialog &dialog, const QString &initialFile);

    QString m_lastFolder;
};
