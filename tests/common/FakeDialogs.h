#pragma once

#include "ui/IDialogs.h"
#include "ui/TUiContext.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <optional>

// Answers the dialogs from queues and records what was asked, so that no test waits on a
// modal window.
class TFakeDialogs : public IDialogs
{
public:
    struct FileDialogCall
    {
        QString title;
        QString filter;
        QString defaultSuffix;
        FileDialogOptions options;
        QString initialFile;
    };
    struct MessageBoxCall
    {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
    };

    TFakeDialogs() = default;
    TFakeDialogs(const TFakeDialogs &) = delete;
    TFakeDialogs &operator=(const TFakeDialogs &) = delete;

    // Each file dialog takes the next answer; an empty answer or an empty queue is a cancel.
    // A save answer without extension gets the default suffix, as the real dialog gives it.
    std::deque<QString> openFileNames;
    std::deque<QString> saveFileNames;
    // Each font dialog takes the next answer; nullopt or an empty queue is a cancel.
    std::deque<std::optional<QFont>> fonts;
    // Each question takes the next answer; an empty queue answers No, as a user who keeps
    // nothing would.
    std::deque<QMessageBox::StandardButton> answers;
    // Each scan dialog takes the next answer; an empty queue chooses every scan.
    std::deque<QList<int>> scanChoices;
    // Whether each scan dialog also merges the scans chosen; an empty queue does not.
    std::deque<bool> mergeChoices;
    // Each text question takes the next answer; an empty queue cancels.
    std::deque<QString> texts;
    QStringList textQuestions;

    QList<FileDialogCall> openDialogs;
    QList<FileDialogCall> saveDialogs;
    QList<MessageBoxCall> messageBoxes;
    QList<MessageBoxCall> questions;
    int fontDialogs = 0;
    // The scan keys each scan dialog offered.
    QList<QStringList> scanDialogs;
    int beeps = 0;
    // The files NoteFileUsed was told of, in order.
    QStringList usedFiles;
    // What the opener of Context() was given; it starts nothing and answers true.
    QList<QUrl> openedUrls;

    // A context for the windows with these dialogs.
    TUiContext Context()
    {
        return {*this, [this](const QUrl &url) {
                    openedUrls.append(url);
                    return true;
                }};
    }

    QString GetOpenFileName(QWidget *, const QString &title, const QString &filter,
                            FileDialogOptions options) override
    {
        openDialogs.append({title, filter, QString(), options, QString()});
        return Take(openFileNames).value_or(QString());
    }

    QString GetSaveFileName(QWidget *, const QString &title, const QString &filter,
                            const QString &defaultSuffix, FileDialogOptions options,
                            const QString &initialFile) override
    {
        saveDialogs.append({title, filter, defaultSuffix, options, initialFile});
        const QString fileName = Take(saveFileNames).value_or(QString());
        const bool hasExtension = fileName.sliced(fileName.lastIndexOf(u'/') + 1).contains(u'.');
        if (fileName.isEmpty() || hasExtension || defaultSuffix.isEmpty())
            return fileName;
        return fileName + u'.' + defaultSuffix;
    }

    void MessageBox(QWidget *, const QString &caption, const QString &text,
                    QMessageBox::Icon icon) override
    {
        messageBoxes.append({caption, text, icon});
    }

    QMessageBox::StandardButton AskYesNoCancel(QWidget *, const QString &caption,
                                               const QString &text) override
    {
        questions.append({caption, text, QMessageBox::Question});
        return Take(answers).value_or(QMessageBox::No);
    }

    void NoteFileUsed(const QString &fileName) override { usedFiles.append(fileName); }

    void Beep() override { ++beeps; }

    QFont ChooseFont(QWidget *, const QFont &initial, bool &ok) override
    {
        ++fontDialogs;
        const std::optional<QFont> chosen = Take(fonts).value_or(std::nullopt);
        ok = chosen.has_value();
        return chosen.value_or(initial);
    }

    QList<int> ChooseScans(QWidget *, const QString &, const std::vector<TScanInfo> &scans) override
    {
        QStringList keys;
        QList<int> all;
        for (const TScanInfo &scan : scans) {
            all.append(static_cast<int>(keys.size()));
            keys.append(QString::fromStdString(scan.Key));
        }
        scanDialogs.append(keys);
        return Take(scanChoices).value_or(all);
    }
    QString AskText(QWidget *, const QString &caption, const QString &, const QString &) override
    {
        textQuestions.append(caption);
        return Take(texts).value_or(QString());
    }
    QList<int> ChooseScansToMerge(QWidget *parent, const QString &fileName,
                                  const std::vector<TScanInfo> &scans, bool &merge) override
    {
        merge = Take(mergeChoices).value_or(false);
        return ChooseScans(parent, fileName, scans);
    }

private:
    template <typename T> static std::optional<T> Take(std::deque<T> &answers)
    {
        if (answers.empty())
            return std::nullopt;
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
