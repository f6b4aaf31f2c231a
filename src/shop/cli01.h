#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

#include "shop/store_settings.h"

class QAbstractButton;
class QRadioButton;

namespace Ui {
class cli01;
}

namespace brex::shop {

// The store settings window `cli01` ("Gestione Clienti"): the store record's identity, mail settings, terminal
// type, price list and option flags. Every option picked changes its process-wide setting at once; the save
// writes the record, closes this window and loads the main window again so that every setting is read afresh.
// Its work is in store_settings.h.
class cli01 : public QWidget {
    Q_OBJECT
public:
    // Builds and loads the window; nullptr when the database cannot be read (the reason has been shown).
    static QWidget *create();

    explicit cli01(QWidget *parent = nullptr);
    ~cli01() override;

    void Command4_Click(); // save ("Aggiorna dati Cliente")
    void Command5_Click(); // "Sedi/Clienti"
    void Command6_Click(); // close ("Uscita Programma")

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void showForm(const StoreForm &form);
    StoreForm readForm() const;
    void azzera();
    void chiaro();
    void connectOptions();

    std::unique_ptr<Ui::cli01> ui;
    QList<QRadioButton *> m_terminals; // the terminal options, in the order of the page "Terminalino"
    QStringList m_terminalKeys;        // the key of each
    StoreEditValues m_values;
};

} // namespace brex::shop
