/*
 * Backs msgBox(). Each call is packed into a MessageRecord and either handed to the installed
 * responder or shown as a QMessageBox whose Italian buttons map back to MsgAnswer values. The same
 * effectiveDefault() rule picks the default for the real box, for the text-only fallback and for
 * ScriptedResponder, which answers from a queue and keeps every message it receives.
 */
#include "core/platform/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace brex::platform {

namespace {
MessageResponder *g_responder = nullptr;

// The buttons of each set in display order; the first one stands in for a requested default that
// is not in the set.
QList<MsgAnswer> buttonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return {MsgAnswer::Ok};
    case MsgButtons::YesNo:
        return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgButtons::OkCancel:
        return {MsgAnswer::Ok, MsgAnswer::Cancel};
    case MsgButtons::YesNoCancel:
        return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    }
    return {MsgAnswer::Ok};
}

MsgAnswer escapeAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Cancel;
    }
    return MsgAnswer::Ok;
}

QString captionOf(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Ok:
        return QStringLiteral("OK");
    case MsgAnswer::Cancel:
        return QStringLiteral("Annulla");
    case MsgAnswer::Yes:
        return QStringLiteral("Sì");
    case MsgAnswer::No:
        return QStringLiteral("No");
    }
    return QString();
}

QMessageBox::ButtonRole roleOf(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Ok:
        return QMessageBox::AcceptRole;
    case MsgAnswer::Cancel:
        return QMessageBox::RejectRole;
    case MsgAnswer::Yes:
        return QMessageBox::YesRole;
    case MsgAnswer::No:
        return QMessageBox::NoRole;
    }
    return QMessageBox::AcceptRole;
}

QMessageBox::Icon iconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

MsgAnswer showRealBox(const MessageRecord &m)
{
    // qobject_cast also yields null when there is no application object at all, so that case
    // writes to stderr as well.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // A program without windows (the batch runner): the text goes to the error stream, the default answers.
        std::fprintf(stderr, "%s\n", m.text.toLocal8Bit().constData());
        return effectiveDefault(m.buttons, m.defaultButton);
    }
    // Parented to the active window, so the box is modal over it; with no active window it has no
    // parent.
    QMessageBox box(iconOf(m.icon), m.title.isEmpty() ? defaultMessageTitle() : m.title, m.text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("msgBox"));
    box.setTextFormat(Qt::PlainText); // the texts are the program's own, never markup
    const MsgAnswer def = effectiveDefault(m.buttons, m.defaultButton);
    const MsgAnswer esc = escapeAnswer(m.buttons);
    // Maps each added button back to its answer; the box's standard buttons are not used, so the
    // captions stay Italian.
    QMap<QAbstractButton *, MsgAnswer> answers;
    for (MsgAnswer a : buttonsOf(m.buttons)) {
        QPushButton *b = box.addButton(captionOf(a), roleOf(a));
        answers.insert(b, a);
        if (a == def)
            box.setDefaultButton(b);
        if (a == esc)
            box.setEscapeButton(b);
    }
    box.exec();
    // When clickedButton() is not one of the mapped buttons, such as null, the answer is the
    // Escape answer.
    return answers.value(box.clickedButton(), esc);
}

} // namespace

MessageResponder::~MessageResponder() = default;

// Example: YesNo with default Ok gives Yes, because Ok is not among Yes and No.
MsgAnswer effectiveDefault(MsgButtons buttons, MsgAnswer defaultButton)
{
    const QList<MsgAnswer> set = buttonsOf(buttons);
    return set.contains(defaultButton) ? defaultButton : set.first();
}

MsgAnswer msgBox(const QString &text, MsgIcon icon, const QString &title, MsgButtons buttons,
                 MsgAnswer defaultButton)
{
    MessageRecord m{text, icon, title, buttons, defaultButton};
    // An installed responder replaces the box entirely, even in a program with windows.
    if (g_responder)
        return g_responder->respond(m);
    return showRealBox(m);
}

bool askYesNo(const QString &text, MsgIcon icon, const QString &title, MsgAnswer defaultButton)
{
    return msgBox(text, icon, title, MsgButtons::YesNo, defaultButton) == MsgAnswer::Yes;
}

void setMessageResponder(MessageResponder *responder) { g_responder = responder; }

MessageResponder *messageResponder() { return g_responder; }

MsgAnswer ScriptedResponder::respond(const MessageRecord &message)
{
    m_records.append(message);
    // Queued answers are used first in, first out, and are returned as given, without checking
    // them against the message's buttons.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return effectiveDefault(message.buttons, message.defaultButton);
}

QStringList ScriptedResponder::texts() const
{
    QStringList out;
    for (const MessageRecord &r : m_records)
        out.append(r.text);
    return out;
}

} // namespace brex::platform
