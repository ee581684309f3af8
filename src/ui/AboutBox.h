#pragma once

#include "TErrorGuard.h"
#include "TUiContext.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPixmap;
class QPlainTextEdit;
class QPushButton;

// The about box: program name and version, a description with the freeware notice, two links
// and a clickable logo. ShowAbout makes one for each showing.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    // The links go to the desktop through the context.
    explicit TAboutForm(const TUiContext &context, QWidget *owner = nullptr);
    ~TAboutForm() override;

    // Caption, name, icon, picture, memo and version line; ShowAbout runs it before showing.
    void Fill(const QString &text, const QPixmap &picture);
    // How many lines of the memo's font its client area shows.
    int VisibleMemoLines() const;

    // Hovering a link underlines it; both links use these, acting on the sender.
    void Label6MouseEnter(QObject *sender);
    void Label6MouseLeave(QObject *sender);
    void Label6Click();
    void Label7Click();
    void LogoImageClick();

    // The mail link: address, subject from the program name and version.
    QString MailLink() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool FilterEvent(QObject *watched, QEvent *event);
    void CreateBevels();
    void CreateLabels();
    void CreateImages();
    void CreateMemo();
    void CreateButton();
    void FillMemo(const QString &text);

    TUiContext m_context;
    TErrorGuard m_errorGuard;

    // Private; tests find them by their object names.
    QLabel *NameLabel;
    QLabel *VersionLabel;
    QPlainTextEdit *Memo;
    QFrame *Shape1;
    QLabel *Label6;
    QLabel *Label7;
    QLabel *BgImage;
    QLabel *IconImage;
    QLabel *LogoImage;
    QPushButton *OKButton;
    QFrame *Bevel1;
    QFrame *Bevel2;
    QFrame *Bevel3;
    QFrame *Bevel4;
    QFrame *Bevel5;
    QFrame *Bevel6;
};

// Builds the about box owned by owner, shows it modally and frees it. A null picture leaves the
// picture area empty.
void ShowAbout(const QString &text, const QPixmap &picture, QWidget *owner,
               const TUiContext &context);
