#pragma once

#include <QWidget>
#include <memory>
#include <optional>

class QLineEdit;

namespace Ui {
class Ord01;
}

namespace brex::orders {

// The quick-entry dialog `Ord01` ("Gestione Ordini"): one line at a time for the order open in the editor,
// by article code or EAN, unit and packages, or a change of one line that the editor hands over. Each line
// is written at once; the editor (when open) then recomputes its totals and redraws its page.
//
// The EAN being processed lives in the process-wide scratch value `eanapp`. The dialog blanks it whenever the
// code box changes (other than by its own resolution) and after each save, so a save never takes an EAN, or
// the article of an EAN, that an earlier code or another window left there.
class Ord01 : public QWidget {
    Q_OBJECT
public:
    // Builds the dialog and runs its load step; nullptr when the database cannot be read (the user was told).
    static QWidget *create();
    ~Ord01() override;

    // Saves the line in the boxes (also the dialog's buttons, options and Enter in the quantity box).
    void carica();
    // Gives the code and quantity boxes back the window colour.
    void chiaro();
    // The order editor hands over its line `bns` (after filling the boxes): the next successful save changes
    // that line instead of adding one.
    void changeLine(qint32 bns);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Ord01(QWidget *parent = nullptr);
    void load();

    void codarwEnter();
    void colliwEnter();
    void quantityBoxResolution();
    void chooseUnit(const QString &unit);
    void umwDoubleClick();
    void codarwChanged();
    void codarwEdited();
    void unitPicked(int index);

    // The dialog's own write into the code box keeps the EAN its resolution found.
    void setCodeText(const QString &text);
    void clearUnitOptions();
    static void paintEditing(QLineEdit *box);

    std::unique_ptr<Ui::Ord01> ui;
    std::optional<qint32> m_shownArticle; // the article resolved for the code box as it stands
    std::optional<qint32> m_handedLine;   // the editor's line that the next save changes
    bool m_ownCodeWrite = false;
};

} // namespace brex::orders
