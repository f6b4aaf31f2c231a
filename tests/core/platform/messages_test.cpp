/*
 * Tests msgBox through two responders. The scripted one from the base fixture answers from a
 * queue, falls back to the effective default button, and records every call with its text, icon,
 * title, buttons and default. The real QMessageBox is tested after setMessageResponder(nullptr).
 * There a zero-delay timer runs once the box's modal loop has started, reads the box through
 * activeModalWidget and clicks a button to end the loop.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/platform/messages.h"
#include "support/fixture.h"

namespace {

using namespace brex::platform;

class Messages : public brex::test::BrexTest {};

TEST_F(Messages, ScriptedResponderRecordsAndAnswers)
{
    // Only one answer is queued, so only the first of the following calls takes it.
    messages().pushAnswer(MsgAnswer::No);
    EXPECT_EQ(msgBox(QStringLiteral("Cancello l'ordine ?"), MsgIcon::Critical, QStringLiteral("Cancellazione Ordine"),
                     MsgButtons::YesNo, MsgAnswer::No),
              MsgAnswer::No);
    // Queue empty: the default button answers.
    EXPECT_EQ(msgBox(QStringLiteral("Stampo ?"), MsgIcon::Question, {}, MsgButtons::YesNo, MsgAnswer::No), MsgAnswer::No);
    EXPECT_EQ(msgBox(QStringLiteral("Fatto")), MsgAnswer::Ok);
    // A default that is not among the buttons falls to the first of them.
    EXPECT_TRUE(askYesNo(QStringLiteral("Procedo ?")));
    EXPECT_EQ(msgBox(QStringLiteral("x"), MsgIcon::None, {}, MsgButtons::YesNo), MsgAnswer::Yes);

    // Five calls were made and every one was recorded, those answered from the queue and those
    // answered by default alike. The text at index 2 is the third call's.
    ASSERT_EQ(messages().records().size(), 5);
    const MessageRecord &first = messages().records().first();
    EXPECT_EQ(first.text, QStringLiteral("Cancello l'ordine ?"));
    EXPECT_EQ(first.icon, MsgIcon::Critical);
    EXPECT_EQ(first.title, QStringLiteral("Cancellazione Ordine"));
    EXPECT_EQ(first.buttons, MsgButtons::YesNo);
    EXPECT_EQ(first.defaultButton, MsgAnswer::No);
    EXPECT_EQ(messages().texts().at(2), QStringLiteral("Fatto"));
    // Cancel is one of OkCancel's buttons and is kept. Ok is not among YesNoCancel, so the first
    // button, Yes, is used.
    EXPECT_EQ(effectiveDefault(MsgButtons::OkCancel, MsgAnswer::Cancel), MsgAnswer::Cancel);
    EXPECT_EQ(effectiveDefault(MsgButtons::YesNoCancel, MsgAnswer::Ok), MsgAnswer::Yes);
}

// The real box: Italian captions, the program's name as title, the default button, the answer clicked.
TEST_F(Messages, RealBoxShowsItalianCaptions)
{
    setMessageResponder(nullptr);
    QStringList captions;
    QString title, text, defaultCaption;
    bool plainText = false;
    // The zero-delay timer fires inside msgBox's modal loop, when the box is the active modal
    // widget. An ASSERT in the lambda returns only from the lambda.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        plainText = box->textFormat() == Qt::PlainText;
        QAbstractButton *no = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            captions << b->text();
            if (b->text() == QStringLiteral("No"))
                no = b;
        }
        if (box->defaultButton())
            defaultCaption = box->defaultButton()->text();
        ASSERT_NE(no, nullptr);
        // The click closes the box, and msgBox then returns No.
        no->click();
    });
    const MsgAnswer a = msgBox(QStringLiteral("Confermi <b>l'invio</b> ?"), MsgIcon::Question, {}, MsgButtons::YesNoCancel,
                               MsgAnswer::Cancel);
    EXPECT_EQ(a, MsgAnswer::No);
    EXPECT_EQ(title, QStringLiteral("Brex"));
    EXPECT_EQ(text, QStringLiteral("Confermi <b>l'invio</b> ?"));
    // The text keeps its tags and is shown as plain text, so they are displayed literally.
    EXPECT_TRUE(plainText);
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Annulla"), QStringLiteral("No"), QStringLiteral("Sì")}));
    EXPECT_EQ(defaultCaption, QStringLiteral("Annulla"));

    QString okCaption, ownTitle;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ownTitle = box->windowTitle();
        // value(0) yields null when there are no buttons, so the caption is read only when a first
        // button exists.
        okCaption = box->buttons().value(0) ? box->buttons().value(0)->text() : QString();
        box->buttons().value(0)->click();
    });
    EXPECT_EQ(msgBox(QStringLiteral("Fine"), MsgIcon::Information, QStringLiteral("Aggiornamento")), MsgAnswer::Ok);
    EXPECT_EQ(ownTitle, QStringLiteral("Aggiornamento"));
    EXPECT_EQ(okCaption, QStringLiteral("OK"));
}

} // namespace
