#pragma once

#include <QWidget>
#include <memory>

class QLineEdit;

namespace Ui {
class art16t;
}

namespace brex::promotions {

// The promotions window `art16t` ("Gestione Articoli"): on opening it imports the promotion files of the install
// folder and lists the promotions the shop takes part in; a click picks the promotion in work, the two boxes
// adjust its sell-out dates, and "Visualizza " opens the offer window on it.
class art16t : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its opening (defaults, then the promotion import).
    static QWidget *create();
    ~art16t() override;

    // Both date boxes back to light grey.
    void chiaro();
    // The widths of the grid's first columns.
    void vedo();
    // The promotion import on the window's files, its progress on the bar, then the list of promotions.
    void elabora();
    // The group promotions ("Da Griglia "), then the list of them alone.
    void elaborag();
    // The customer promotion import of `file`, looking articles up also in the database at `secondDb`, when an
    // offer type is chosen; otherwise the user is asked for one.
    void verifico_tipo(const QString &file, const QString &secondDb);
    void elabora_orla(const QString &file, const QString &secondDb);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit art16t(QWidget *parent = nullptr);
    void load();
    // Shows a header record source in the grid.
    void showHeaders(const QString &sql);
    void flexClick(int row);
    void dateChanged(QLineEdit *box);
    // Runs the date normaliser on the box's text; a date it rejects stays in the box as typed.
    void normalise(QLineEdit *box);
    void visualizza();

    std::unique_ptr<Ui::art16t> ui;
    bool m_settingDate = false;
};

} // namespace brex::promotions
