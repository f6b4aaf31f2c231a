#pragma once

#include <QWidget>

#include <memory>

class QCloseEvent;

namespace Ui {
class ali01;
}

namespace brex::core {
class RecordGridModel;
}

namespace brex::shop {

// The window `ali01` "Tabella fattori moltiplicatori/divisori": the conversion-factor table `eanconv` of one
// supplier in an editable grid. Changes go to the table when the user leaves the row (and when the window
// closes); a row added gets only what the user types, supplier number included.
class Ali01 : public QWidget {
    Q_OBJECT
public:
    explicit Ali01(QWidget *parent = nullptr);
    ~Ali01() override;

    // The grid's rows and the data source behind them.
    core::RecordGridModel *model() const { return m_model; }

    void fo_Click(int supplier); // "Fornitore 1", "Fornitore 2", "Fornitore 3"
    void vedo();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    bool setSource(const QString &sql);

    std::unique_ptr<Ui::ali01> ui;
    core::RecordGridModel *m_model = nullptr; // the grid's own, in its editing mode
};

} // namespace brex::shop
