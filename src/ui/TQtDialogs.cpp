#include "TQtDialogs.h"

#include "TScanDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString QtPatterns(const QString &mask)
{
    QStringList patterns = mask.split(u';', Qt::SkipEmptyParts);
    for (QString &pattern : patterns) {
        pattern = pattern.trimmed();
        if (pattern == u"*.*")
            pattern = u"*"_s;
    }
    return patterns.join(u' ');
}

// Qt reads the patterns from the description's trailing parentheses, so they are replaced by
// the patterns of the mask.
QString QtFilterEntry(QString description, const QString &mask)
{
    static const QRegularExpression trailingPatterns(uR"(\s*\([^()]*\)\s*$)"_s);
    description.remove(trailingPatterns);
    return description + u" ("_s + QtPatterns(mask) + u')';
}

// "svg" of a Qt filter entry "... (*.svg)" with one pattern of one extension; none otherwise.
QString SingleExtension(const QString &qtFilterEntry)
{
    static const QRegularExpression singlePattern(uR"(\(\*\.([^ .*()]+)\)$)"_s);
    return singlePattern.match(qtFilterEntry).captured(1);
}

} // namespace

QString TQtDialogs::GetOpenFileName(QWidget *parent, const QString &title, const QString &filter,
                                    FileDialogOptions options)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QtFilter(filter));
    return ChosenFile(dialog, QString());
}

QString TQtDialogs::GetSaveFileName(QWidget *parent, const QString &title, const QString &filter,
                                    const QString &defaultSuffix, FileDialogOptions options,
                                    const QString &initialFile)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
    dialog.setNameFilter(QtFilter(filter));
    // Qt adds the suffix to a name without one, also behind a native dialog, before it asks
    // about overwriting.
    dialog.setDefaultSuffix(defaultSuffix);
    // The chosen filter's extension is what a name typed without one gets; a filter of all
    // files gives the default.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, defaultSuffix](const QString &entry) {
                         const QString extension = SingleExtension(entry);
                         dialog.setDefaultSuffix(extension.isEmpty() ? defaultSuffix : extension);
                     });
    return ChosenFile(dialog, initialFile);
}

void TQtDialogs::MessageBox(QWidget *parent, const QString &caption, const QString &text,
                            QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    // Messages quote file names and user input, which must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QMessageBox::StandardButton TQtDialogs::AskYesNoCancel(QWidget *parent, const QString &caption,
                                                       const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(u"Ja"_s);
    box.button(QMessageBox::No)->setText(u"Nein"_s);
    box.button(QMessageBox::Cancel)->setText(u"Abbrechen"_s);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    return answer == QMessageBox::Yes || answer == QMessageBox::No
               ? static_cast<QMessageBox::StandardButton>(answer)
               : QMessageBox::Cancel;
}

QString TQtDialogs::ChosenFile(QFileDialog &dialog, const QString &initialFile)
{
    if (!initialFile.isEmpty()) {
        dialog.setDirectory(QFileInfo(initialFile).absolutePath());
        dialog.selectFile(QFileInfo(initialFile).fileName());
    } else if (!m_lastFolder.isEmpty()) {
        dialog.setDirectory(m_lastFolder);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void TQtDialogs::NoteFileUsed(const QString &fileName)
{
    if (!fileName.isEmpty())
        m_lastFolder = QFileInfo(fileName).absolutePath();
}

void TQtDialogs::Beep()
{
    QApplication::beep();
}

// The dialog shows point sizes and named styles, so it can preset a font given in pixels or
// without a style name only approximately; confirmed unchanged, the font stays exactly as it was.
QFont TQtDialogs::ChooseFont(QWidget *parent, const QFont &initial, bool &ok)
{
    QFontDialog dialog(parent);
    dialog.setCurrentFont(WithStyleName(initial));
    const QFont preset = dialog.currentFont();
    ok = dialog.exec() == QDialog::Accepted;
    if (!ok || dialog.currentFont() == preset)
        return initial;
    return dialog.currentFont();
}

QList<int> TQtDialogs::ChooseScans(QWidget *parent, const QString &fileName,
                                   const std::vector<TScanInfo> &scans)
{
    TScanDialog dialog(fileName, scans, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.ChosenScans() : QList<int>();
}

QString TQtDialogs::AskText(QWidget *parent, const QString &caption, const QString &label,
                            const QString &initial)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QList<int> TQtDialogs::ChooseScansToMerge(QWidget *parent, const QString &fileName,
                                          const std::vector<TScanInfo> &scans, bool &merge)
{
    TScanDialog dialog(fileName, scans, parent, TScanDialog::OffersMerge);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    merge = accepted && dialog.MergeChosen();
    return accepted ? dialog.ChosenScans() : QList<int>();
}

QFont TQtDialogs::WithStyleName(const QFont &font)
{
    if (!font.styleName().isEmpty())
        return font;
    QFont named = font;
    named.setStyleName(QFontInfo(font).styleName());
    return named;
}

QString TQtDialogs::QtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // A description without a mask behind it is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.append(QtFilterEntry(parts.at(i), parts.at(i + 1)));
    return entries.join(u";;"_s);
}
