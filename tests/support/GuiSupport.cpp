#include "support/GuiSupport.h"

#include "ui/CheckedEdit.h"
#include "ui/FieldForm.h"
#include "ui/RecordEditor.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace korven::test {

void whenModalOpens(std::function<void(QWidget*)> action) {
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, before, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (++*tries > 250) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void screenshot(QWidget* window, const QString& name) {
    const QString dir = qEnvironmentVariable("KORVEN_SCREENSHOT_DIR");
    if (dir.isEmpty() || !window) return;
    QDir().mkpath(dir);
    window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

QStringList sharedAltKeys(const QWidget* window) {
    QMap<QString, QStringList> captions; // Alt key -> the captions that claim it
    auto claim = [&](const QWidget* w, const QString& text) {
        if (!w->isVisibleTo(window)) return;
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty()) captions[key.toString()] << text;
    };
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        claim(b, b->text());
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy()) claim(l, l->text());
    QStringList shared;
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        if (it.value().size() > 1)
            shared << it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(" | "));
    return shared;
}

QStringList badNumberTexts() {
    return {QStringLiteral("abc"),
            QStringLiteral("12a"),
            QStringLiteral("'"),
            QStringLiteral("\""),
            QStringLiteral("1e5"),
            QStringLiteral("NaN"),
            QStringLiteral("1,2,3"),
            QStringLiteral("--1"),
            QStringLiteral("0x10"),
            QStringLiteral("99999999999999999999999"),
            QStringLiteral("-99999999999999999999999")};
}

QStringList badDateTexts() {
    return {QStringLiteral("abc"),        QStringLiteral("2009-02-30"), QStringLiteral("2009-13-01"),
            QStringLiteral("0000-01-01"), QStringLiteral("31.12.2009"), QStringLiteral("'"),
            QStringLiteral("2009-01-01x")};
}

BadValueCount
refuseBadValuesInEveryField(ui::FieldForm& form, RecordingServices& services,
                            const std::function<std::optional<ColumnType>(const QString& id)>& kindOf,
                            const std::function<QString()>& record) {
    BadValueCount count;
    const auto typeAndLeave = [](ui::CheckedEdit* edit, const QString& text) {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete); // so that an empty text empties the field too
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    };
    for (const QString& id : form.fieldIds()) {
        ui::CheckedEdit* edit = form.field(id);
        const std::optional<ColumnType> kind = kindOf(id);
        if (!edit->isEnabled() || edit->isReadOnly() || !edit->isVisible() || !kind) continue;
        if (*kind != ColumnType::Integer && *kind != ColumnType::Decimal && *kind != ColumnType::Date)
            continue;
        // Leaving a field runs its rule, and so does passing through the next one on the way back; both
        // run once on the values as they stand, so that what the bad values do is all that follows.
        const QString shown = edit->text();
        typeAndLeave(edit, shown);
        edit->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QString before = record();
        for (const QString& typed : *kind == ColumnType::Date ? badDateTexts() : badNumberTexts()) {
            ++count.tried;
            const std::string where = id.toStdString() + " <- \"" + typed.toStdString() + "\"";
            services.messages.clear();
            typeAndLeave(edit, typed);
            if (services.messages.size() == 1) ++count.refused;
            EXPECT_EQ(services.messages.size(), 1)
                << where << ": " << services.messages.join(QStringLiteral(" / ")).toStdString();
            EXPECT_EQ(QApplication::focusWidget(), edit) << where;
            EXPECT_EQ(edit->text().toStdString(), typed.toStdString()) << where;
            EXPECT_EQ(record().toStdString(), before.toStdString()) << where;
        }
        services.messages.clear();
        typeAndLeave(edit, shown);
        EXPECT_FALSE(edit->refused()) << id.toStdString() << ": the text it showed is refused";
    }
    return count;
}

BadValueCount refuseBadValuesInEveryField(ui::RecordEditor& editor, RecordingServices& services,
                                          const std::function<QString()>& stored) {
    BadValueCount count;
    QStringList fields = editor.typedTexts().keys();
    fields.sort();
    for (const QString& field : fields) {
        const QLineEdit* input = editor.input(field);
        if (!input || !input->isEnabled() || input->isReadOnly()) continue;
        const QString shown = editor.text(field);
        editor.setText(field, QStringLiteral("abc"));
        if (editor.problem(field).isEmpty()) { // a text field
            editor.setText(field, shown);
            continue;
        }
        const QString before = stored();
        for (const QString& typed : badNumberTexts() + badDateTexts()) {
            ++count.tried;
            const std::string where = field.toStdString() + " <- \"" + typed.toStdString() + "\"";
            editor.setText(field, typed);
            const QString problem = editor.problem(field);
            services.messages.clear();
            QTest::mouseClick(editor.okButton(), Qt::LeftButton);
            if (!editor.isVisible()) {
                ADD_FAILURE() << where << ": saved and closed";
                return count;
            }
            if (services.messages == QStringList{problem} && !problem.isEmpty()) ++count.refused;
            EXPECT_FALSE(problem.isEmpty()) << where;
            EXPECT_EQ(services.messages, QStringList{problem}) << where;
            EXPECT_EQ(stored().toStdString(), before.toStdString()) << where;
        }
        editor.setText(field, shown);
    }
    return count;
}

} // namespace korven::test
