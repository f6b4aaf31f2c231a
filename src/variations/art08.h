#pragma once

#include <QSet>
#include <QWidget>
#include <memory>

class QLineEdit;

namespace Ui {
class art08;
}

namespace brex::variations {

// The variations browser `art08` ("Nuovi Articoli o con Prezzo Variato"): the new articles and price
// variations waiting in `variazioni`, positioned by description, EAN, supplier or article code. A click on
// "Sel" ticks or unticks a row, a click on "Reparto" lets the keys typed next correct its department; both are
// stored at once. The four print buttons print the lists of the waiting rows, "Aggiorna" applies the ticked
// ones.
class Art08 : public QWidget {
    Q_OBJECT
public:
    // Builds the window and lists the rows; nullptr when the database cannot be read (the user was told).
    static QWidget *create();
    ~Art08() override;

    // Gives the search boxes back the window colour.
    void chiaro();
    // Lays the grid out and marks the rows without department.
    void vedo();

    // "Aggiorna": applies the ticked rows to the own tables and the store program's database, then closes
    // the window and starts the store program.
    void for2b();

    // Grid clicks by the grid's numbering (row 0 is the heading row).
    void flex1_Click(int gridRow, int gridColumn);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Art08(QWidget *parent = nullptr);
    void load();
    void requery(const QString &sql);
    void search(QLineEdit *box);
    void quanwChanged(const QString &text);
    void askAndPrint(const QString &kind);

    std::unique_ptr<Ui::art08> ui;
    // The select piece as this window set it: a window opened meanwhile may change the shared one.
    QString m_select;
    // Rows (from 0) shown bold red for a department 0, worked out by vedo() only: a department corrected in
    // place keeps its row's marking until the rows are listed again.
    QSet<int> m_noDepartment;
    // A row was clicked in this window since the rows were last listed: the department keys write nothing
    // before that (the shared row number may come from another window).
    bool m_rowChosen = false;
};

} // namespace brex::variations
