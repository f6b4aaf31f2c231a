#pragma once

#include <QWidget>
#include <memory>


class QLineEdit;

namespace Ui {
class art07;
}

namespace brex::orders {

// The price-list ordering grid `art07` ("Immissione Ordine"): the warehouse articles of the price list, with
// the articles already in an unsent order line of the year and those on offer marked; packages typed against
// any of them (kept in `articolo.colli`) become lines of the order open in the editor on confirmation.
// The editor disables itself and shows "Attendere" on its "Listino" button while this window is open; the
// window gives both back when it closes.
class art07 : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its load step; nullptr when the database cannot be read (the user was told).
    static QWidget *create();
    ~art07() override;

    // Gives the search boxes back the window colour.
    void chiaro();
    // Lays out and marks the grid.
    void vedo();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit art07(QWidget *parent = nullptr);
    void load();
    void requery(const QString &sql);

    void descriptionSearch();
    void eanSearch();
    void priceSort();
    void flexClick(int row, int column);
    void quanwChanged(const QString &text);
    void conferma();
    void uscita();

    QString cell(int gridRow, int gridColumn) const;
    static void paintEditing(QLineEdit *box);

    std::unique_ptr<Ui::art07> ui;
    // True once a row's quantity cell was chosen in this window since the grid was last filled: typing a
    // quantity before that writes nothing (the process-wide row and article may come from other work).
    bool m_rowChosen = false;
};

} // namespace brex::orders
