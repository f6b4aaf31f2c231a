#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class lis06a;
class lis06c;
}

class QLineEdit;
class QListWidget;
class QPushButton;

namespace brex::distribution {

struct PriceListStep;
struct PackageCounts;
struct ReviewStep;

// What the three distribution-file windows share: the file list with its "File selezionato" box (yellow from
// its first focus), the "Importa", "Elimina file" and "Uscita" buttons, and the centring at every activation.
class Lis06Window : public QWidget {
    Q_OBJECT
protected:
    using QWidget::QWidget;
    void wireFileChoice(QListWidget *list, QLineEdit *numfatw, QPushButton *importa, QPushButton *elimina,
                        QPushButton *uscita);
    virtual void chooseFile() = 0;
    virtual void importa() = 0;     // Command4
    virtual void eliminaFile() = 0; // Command3

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_numfatw = nullptr;
};

// `lis06a` ("Elaborazione files") and `lis06b` ("Elaborazione files Excel"): the user picks a price-list or
// variation file that the distribution centre left in the install folder and imports it. `lis06a` replaces the
// article master from a price-list file and lists the variation files `vara*.*`; `lis06b` updates the articles
// and lists every text file. Both share one layout.
class Lis06File : public Lis06Window {
    Q_OBJECT
public:
    enum class Kind { A, B };
    static QWidget *createA();
    static QWidget *createB();
    ~Lis06File() override;

    // The price-list sheet import on the workbook named in "File selezionato", over the rows of "Elaborazione
    // dalla  riga" and "Alla riga"; no control starts it.
    void for2();
    // The promotion list of the workbook named in "File selezionato", rows "Elaborazione dalla  riga" to
    // "Alla riga", the price columns swapped when "Variazioni" is chosen. No control starts it.
    void for3();

private:
    explicit Lis06File(Kind kind, QWidget *parent = nullptr);
    void load();
    void fillList(const QString &pattern);
    void chooseFile() override;
    void importa() override;
    void eliminaFile() override;
    void variazioni();   // tpr chosen
    void for2_lis();     // price-list import
    void showStep(const PriceListStep &step);
    void for2b();        // variation file: for review (lis06a) or applied at once (lis06b)
    using ReviewProgress = std::function<void(const ReviewStep &)>;
    // Runs one pass over a variation file with the progress bar and the record boxes; false when it failed or
    // was refused (the cause has been shown).
    bool runVariationPass(const std::function<QString(const ReviewProgress &)> &pass);
    void showReviewStep(const ReviewStep &step);

    Kind m_kind;
    QString m_pattern;
    std::unique_ptr<Ui::lis06a> ui;
};

// `lis06c` ("Elaborazione file"): the distribution package `acq_*.zip`, its check and import, the full
// price-list pass, and the store program's promotions and documents programs.
class Lis06c : public Lis06Window {
    Q_OBJECT
public:
    static QWidget *create();
    ~Lis06c() override;

    // The price-list sheet import on the workbook named in "File selezionato", over the rows the window's load
    // sets aside; no control starts it.
    void for2();
    // The promotion list of the workbook named in "File selezionato", rows 1 to 13500 (the window has no row
    // boxes and no column choice). No control starts it.
    void for3();

    // The package's promotions replace the shop's (package_promotions.h), each status line appended to the
    // status list. No control of the window starts it.
    void elaboraBrexNT();

private:
    explicit Lis06c(QWidget *parent = nullptr);
    void load();
    void fillList();
    void chooseFile() override;
    void importa() override; // the package panel and the package check
    void for2_ctr();
    void showCounts(const PackageCounts &counts);
    void showHeading(const QString &date); // the closing step
    void for2_lis();                       // "Prosegui" of ARTICOLI: the package import
    void for2_lis_tot();                   // "Elabora": the full price-list pass
    void showFullPass(const PriceListStep &step);
    void eliminaFile() override;
    void startStoreProgram(const QString &name, bool sayWhenMissing);
    void appendStatus(const QString &line);

    std::unique_ptr<Ui::lis06c> ui;
    // The sheet import's row range: this window has no boxes for it.
    qint64 m_firstRow = 0;
    qint64 m_lastRow = 0;
};

} // namespace brex::distribution
