#pragma once

#include "TErrorGuard.h"

#include <QMainWindow>

#include <string>

class IDialogs;
class QAction;
class QMenu;
class QPlainTextEdit;

// Shows the raw text of a measurement file. The text can be edited but is never saved; it is
// read again at every opening. Closing only hides the window, so font, wrapping and position
// carry over to the next opening.
class TSourceForm : public QMainWindow
{
    Q_OBJECT

public:
    // The font dialog and the error box go through the dialogs.
    explicit TSourceForm(IDialogs &dialogs, QWidget *owner = nullptr);
    ~TSourceForm() override;

    // Replaces the text by the file's content, then shows the window and brings it to the front.
    // A scan of a file of several shows its part of the file: a multi-scan text file's text from
    // the scan's
    // "#S" line, an HDF5 scan's path, title, columns and points. Raises EInOutError when the
    // file cannot be opened; the text and the visibility then stay as they were.
    void ShowFile(const std::string &fileName, const std::string &scanKey = {});

    void CloseMenuClick();
    void FontMenuClick();
    // Reads the check mark that the click has already toggled.
    void WordWrapMenuClick();

private:
    void CreateMenus();

    IDialogs &m_dialogs;
    TErrorGuard m_errorGuard;

    // Private; tests find them by their object names.
    QPlainTextEdit *Memo;
    QMenu *FileMenu;
    QAction *CloseMenu;
    QMenu *ViewMenu;
    QAction *FontMenu;
    QAction *WordWrapMenu;
};
