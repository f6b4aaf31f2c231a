#pragma once

// The small window "Stampanti" with the words "Stampa In Corso...", shown while a print is prepared.
// It has no operations: a print shows it first and closes it last, through PrintProgress.
//
//   {
//       PrintProgress progress;        // prt01 is on screen
//       ... draw and endDoc() ...
//   }                                  // prt01 is closed

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class prt01;
}

namespace brex::platform {

class Printer;

// What a window does with the outcome of a report (printed or not, as the report returns it): when the
// document was not printed, the printer's own text (no printer, a queue removed, stopped or refusing jobs) as
// a critical message. Returns the outcome, so that a window that closes after printing stays open when the
// user has been told it did not print:
//
//   if (reportPrintOutcome(printReport(printer, rows), printer)) close();
bool reportPrintOutcome(bool printed, const Printer &printer);

// The small printer the printing windows show, drawn in code so that no image file is needed (48 x 48).
QPixmap printerPicture();

class prt01 : public QWidget {
    Q_OBJECT
public:
    explicit prt01(QWidget *parent = nullptr);
    ~prt01() override;

private:
    std::unique_ptr<Ui::prt01> ui;
};

// Shows prt01 without waiting and paints it at once (the print that follows keeps the event loop busy);
// closes it when the scope ends, unless the user closed it first.
class PrintProgress {
public:
    explicit PrintProgress(QWidget *parent = nullptr);
    ~PrintProgress();
    PrintProgress(const PrintProgress &) = delete;
    PrintProgress &operator=(const PrintProgress &) = delete;

    prt01 *window() const { return m_window; }

private:
    QPointer<prt01> m_window;
};

} // namespace brex::platform
