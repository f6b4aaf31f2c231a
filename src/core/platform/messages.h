#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every message box and question of the program goes through msgBox(): a modal QMessageBox with the
// program's Italian text, icon, title and default button, with Italian button captions ("OK", "Annulla",
// "Sì", "No"). Tests install a responder instead, which records the messages and answers them.
namespace brex::platform {

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, YesNo, OkCancel, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRecord {
    QString text;
    MsgIcon icon = MsgIcon::None;
    QString title;            // as given by the caller (empty = the program's name is shown)
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultButton = MsgAnswer::Ok;
};

// Title shown when the caller gives none: the program's name, as the old runtime showed its application title.
inline QString defaultMessageTitle() { return QStringLiteral("Brex"); }

// Shows the message and returns the button pressed. A default button that is not among the buttons is
// replaced by the first of them (Yes for YesNo). Closing the box with Escape answers Cancel when there is a
// Cancel button, No for YesNo, Ok for Ok. In a program without a QApplication (no windows) the text is
// written to the error stream and the default button answers.
MsgAnswer msgBox(const QString &text, MsgIcon icon = MsgIcon::None, const QString &title = {},
                 MsgButtons buttons = MsgButtons::Ok, MsgAnswer defaultButton = MsgAnswer::Ok);

// Shortcut for the program's questions: true only for Yes.
bool askYesNo(const QString &text, MsgIcon icon = MsgIcon::Question, const QString &title = {},
              MsgAnswer defaultButton = MsgAnswer::Yes);

// The default button actually used for a set of buttons (see msgBox).
MsgAnswer effectiveDefault(MsgButtons buttons, MsgAnswer defaultButton);

class MessageResponder {
public:
    virtual ~MessageResponder();
    virtual MsgAnswer respond(const MessageRecord &message) = 0;
};

// nullptr restores the real message boxes. The responder is not owned.
void setMessageResponder(MessageResponder *responder);
MessageResponder *messageResponder();

// Records every message and answers from a queue; with the queue empty it answers the default button.
class ScriptedResponder : public MessageResponder {
public:
    MsgAnswer respond(const MessageRecord &message) override;

    void pushAnswer(MsgAnswer answer) { m_answers.append(answer); }
    const QList<MessageRecord> &records() const { return m_records; }
    QStringList texts() const;
    // Answers still queued.
    qsizetype pendingAnswers() const { return m_answers.size(); }
    void clear()
    {
        m_records.clear();
        m_answers.clear();
    }

private:
    QList<MessageRecord> m_records;
    QList<MsgAnswer> m_answers;
};

} // namespace brex::platform
