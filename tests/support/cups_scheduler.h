#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

namespace brex::test {

// A private CUPS scheduler (cupsd) for one test, with its configuration, spool, logs and socket under a folder
// of the test, and two print queues whose backend keeps each job's data as a file of the test:
// defaultQueue() (the system default) and secondQueue(); on request a third, letterQueue(). While it runs, CUPS_SERVER points the program at its
// socket; the machine's own print system is never touched. Stopped, and CUPS_SERVER put back, when the object
// goes away.
//
//   CupsScheduler cups(tempPath("cups"));
//   QString why;
//   if (!cups.start(&why)) GTEST_SKIP() << why.toStdString();
//   ... print ...
//   const auto jobs = cups.jobs(CupsScheduler::defaultQueue());   // waits for the scheduler to finish them
class CupsScheduler {
public:
    struct Job {
        int id = 0;
        QString title;
        QString file; // the job's data as the backend received it
        QByteArray data;
    };

    explicit CupsScheduler(const QString &folder);
    ~CupsScheduler();
    CupsScheduler(const CupsScheduler &) = delete;
    CupsScheduler &operator=(const CupsScheduler &) = delete;

    static QString defaultQueue() { return QStringLiteral("brex-cassa"); }
    static QString secondQueue() { return QStringLiteral("brex-ufficio"); }
    // A third queue, described as a printer on US Letter paper (the other two name no paper, so print on A4);
    // there when asked for before start().
    static QString letterQueue() { return QStringLiteral("brex-letter"); }
    void addLetterQueue() { m_letterQueue = true; }

    // Starts the scheduler and checks that a job reaches a backend. False, with the reason, when this machine
    // cannot run it (no cupsd installed, a scheduler that does not come up or cannot run its backends).
    bool start(QString *why);

    // Waits until the scheduler has no job left to print (at most 20 s); false when some are still waiting.
    bool waitUntilIdle();
    // Jobs not finished yet (waiting, held or printing), on every queue.
    int unfinishedJobs() const;
    // The jobs a queue's backend received so far, in order, by default after waiting until the scheduler is
    // idle (a job held in a stopped queue keeps it busy: ask without waiting there).
    enum class Wait { UntilIdle, No };
    QList<Job> jobs(const QString &queue, Wait wait = Wait::UntilIdle);

    // The administrator's commands on a queue (cupsdisable, cupsenable, cupsreject, cupsaccept, lpadmin -x).
    bool stopQueue(const QString &queue);
    bool resumeQueue(const QString &queue);
    bool rejectJobs(const QString &queue);
    bool acceptJobs(const QString &queue);
    bool removeQueue(const QString &queue);

    // The scheduler's error log (for failure messages).
    QString log() const;

private:
    QString captureFolder(const QString &queue) const;
    bool probe(QString *why);

    QString m_folder;
    QString m_socket;
    QProcess m_process;
    QByteArray m_oldServer;
    bool m_hadServer = false;
    bool m_running = false;
    bool m_letterQueue = false;
};

} // namespace brex::test
