#include "shop/ali01.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "core/record_grid.h"
#include "shop/conversion_factors.h"
#include "core/platform/messages.h"
#include "core/state/modulo1.h"
#include "ui_ali01.h"

namespace brex::shop {

using platform::MsgIcon;

Ali01::Ali01(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::ali01>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // The grid writes a row when the user leaves it, as a grid bound to a data source does.
    m_model = ui->DBGrid1->records();
    m_model->setEditable(true);
    ui->DBGrid1->installEventFilter(this);

    connect(ui->fo1, &QRadioButton::clicked, this, [this] { fo_Click(1); });
    connect(ui->fo2, &QRadioButton::clicked, this, [this] { fo_Click(2); });
    connect(ui->f03, &QRadioButton::clicked, this, [this] { fo_Click(3); });
    connect(ui->Command1, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(m_model, &core::RecordGridModel::writeFailed, this, [](const QString &text) {
        platform::msgBox(QStringLiteral("La riga non è stata salvata:\n") + text, MsgIcon::Critical);
    });
    load();
}

Ali01::~Ali01() = default;

bool Ali01::setSource(const QString &sql)
{
    try {
        m_model->query(mod().perfil.perdat, sql);
        return true;
    } catch (const db::DbError &e) {
        platform::msgBox(QStringLiteral("Errore nell'accesso al database:\n") + e.text(), MsgIcon::Critical);
        return false;
    }
}

void Ali01::load()
{
    ui->fo1->setChecked(true);
    fo_Click(1);
    // The first reading heads the factor "NXM"; any later supplier choice shows the table's own names.
    if (setSource(eanconvLoadSource()))
        vedo();
}

void Ali01::fo_Click(int supplier)
{
    m_model->commitRow();
    if (setSource(eanconvSupplierSource(supplier)))
        vedo();
}

void Ali01::vedo()
{
    if (m_model->source().rowCount() > 0) {
        if (!setSource(m_model->source().recordSource()))
            return;
        m_model->source().moveFirst();
        ui->DBGrid1->setCurrentIndex(m_model->index(0, 0));
    }
    const double dpi = ui->DBGrid1->logicalDpiX();
    for (int c = 0; c < 5 && c < m_model->columnCount(); ++c)
        ui->DBGrid1->setColumnWidth(c, qRound(kEanconvWidths[c] * dpi / 1440.0));
}

void Ali01::closeEvent(QCloseEvent *event)
{
    // An edit still open in a cell, then the row it belongs to, go to the table before the window ends:
    // leaving the current cell commits the editor's text.
    ui->DBGrid1->setCurrentIndex(QModelIndex());
    m_model->commitRow();
    QWidget::closeEvent(event);
}

bool Ali01::eventFilter(QObject *watched, QEvent *event)
{
    // Del on whole rows chosen by their row selector deletes them from the table.
    if (watched == ui->DBGrid1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        const QModelIndexList rows = ui->DBGrid1->selectionModel()->selectedRows();
        if (!rows.isEmpty()) {
            int first = rows.first().row();
            int last = first;
            for (const QModelIndex &r : rows) {
                first = qMin(first, r.row());
                last = qMax(last, r.row());
            }
            if (last >= m_model->source().rowCount())
                last = m_model->source().rowCount() - 1;
            if (last >= first)
                m_model->removeRows(first, last - first + 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace brex::shop
