#pragma once

#include <QWidget>
#include <memory>

class QLineEdit;

namespace Ui {
class art19;
}

namespace brex::core {
class RecordGrid;
}

namespace brex::promotions {

struct Search;

// The offer window `art19`: the lines of the promotion in work, searched by description, EAN or article code;
// a quantity typed after a row click and a unit chosen by double-click are stored at once in the promotion
// line; "Crea Ordine " makes an order of the lines with a quantity and opens it in the order editor.
class art19 : public QWidget {
    Q_OBJECT
public:
    static QWidget *create();
    ~art19() override;

    // The three search boxes back to the window colour.
    void chiaro();
    // The widths of columns 0 to 15.
    void vedo();
    // The lines of the group description or supplier code searches, which no box of the window carries.
    void searchGroup(const QString &typed);
    void searchSupplierCode(const QString &typed);

    core::RecordGrid *grid() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    explicit art19(QWidget *parent = nullptr);
    void load();
    // Gives the grid the record source sqlsel + sqlwhe + sqlord.
    void requery();
    void applySearch(const Search &search);
    void paintMargins(bool on);

    void flexClick(int row);
    void flexDoubleClick(int row, int column);
    // Down (+1) or Up (-1) from the row in work.
    void moveRow(int step);
    void quantityTyped(const QString &text);
    // Makes the promotion line of a grid row the source's current row; false when none matches.
    bool findLine(int gridRow);
    void creaOrdine();
    void stampa();

    std::unique_ptr<Ui::art19> ui;
    bool m_marginColours = false;
};

} // namespace brex::promotions
