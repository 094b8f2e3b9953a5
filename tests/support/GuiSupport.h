#pragma once

#include "core/Columns.h"
#include "ui/UiServices.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

class QWidget;

namespace korven::ui {
class FieldForm;
class RecordEditor;
} // namespace korven::ui

namespace korven::test {

// Stands in for message boxes, questions, sounds and dialogs in window tests: answers questions from
// a queue (No when it runs dry) and records everything shown.
class RecordingServices : public ui::UiServices {
public:
    RecordingServices() { ui::setServices(this); }
    ~RecordingServices() override { ui::setServices(nullptr); }

    void message(QWidget*, const QString& text, const QString& title, ui::MessageIcon) override {
        messages << text;
        titles << title;
    }
    bool ask(QWidget*, const QString& title, const QString& text) override {
        questions << title + QStringLiteral(": ") + text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void playSound(const QString& fileName) override { sounds << fileName; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    bool openUrl(const QUrl& url) override {
        opened << url.toString();
        return openSucceeds;
    }
    bool startDetached(const QString& program, const QStringList& arguments) override {
        started << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
        return true;
    }

    QList<bool> answers;
    QStringList fileAnswers;
    QStringList messages, titles, questions, sounds, opened, started;
    bool openSucceeds = true;
};

// Runs `action` on the next modal window that opens (within a few seconds), from the event loop; for
// driving windows that are shown with exec().
void whenModalOpens(std::function<void(QWidget*)> action);

// Puts the desktop's documents folder into a folder of the test while it lives.
struct DocumentsFolder {
    DocumentsFolder() : home(qgetenv("HOME")), config(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    }
    ~DocumentsFolder() {
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);
    }
    QTemporaryDir dir;
    QByteArray home, config;
};

// Saves a picture of the window when KORVEN_SCREENSHOT_DIR is set (scripts/screenshots.sh).
void screenshot(QWidget* window, const QString& name);

// The Alt keys that two or more controls the operator sees in a window share: buttons, check boxes,
// radio buttons and labels with a buddy. One line a key, "Alt+R: &Rodzaje Wszystkie | D&rukuj"; empty
// when every key opens one control only.
QStringList sharedAltKeys(const QWidget* window);

// Texts a number field must refuse: letters, quotes, exponents, separators in the wrong places, numbers
// beyond any column.
QStringList badNumberTexts();
// Texts a date field must refuse: days that do not exist, other notations, letters, quotes.
QStringList badDateTexts();

// Feeds the bad texts above into every field of a card form the operator can type into (numbers and
// dates; kindOf names a field's column type, or nothing for a field to pass over) and leaves the field
// after each: the field keeps the focus and what was typed, exactly one message is shown, and the
// record (as `record` writes it out) is as it was. Every field gets its own text back afterwards.
struct BadValueCount {
    int tried = 0;
    int refused = 0;
};
BadValueCount
refuseBadValuesInEveryField(ui::FieldForm& form, RecordingServices& services,
                            const std::function<std::optional<ColumnType>(const QString& id)>& kindOf,
                            const std::function<QString()>& record);

// The same for an editor: every field it lets the operator type into that refuses letters (a number or
// a date) is given each bad text in turn and "O&K" pressed: the editor stays open with exactly the
// field's own message, and what is stored (as `stored` writes it out) is as it was.
BadValueCount refuseBadValuesInEveryField(ui::RecordEditor& editor, RecordingServices& services,
                                          const std::function<QString()>& stored);

} // namespace korven::test
