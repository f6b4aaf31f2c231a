/*
 * Moves the store record between the database and the store window's form. loadStoreForm reads the
 * row with key 1 through an indexed seek and fills a StoreForm, a StoreEditValues and the shared
 * Parneg. The pick functions then write the window's choices into Parneg in the form the columns
 * store them. saveStoreForm checks the form, writes the whole row back (adding it when it is
 * missing) and updates the SMTP port in Parneg. A save depends on Parneg holding codcli and the
 * picked settings: terminal, price list, search, FTP and download kind come from there, not from
 * the form.
 */
#include "shop/store_settings.h"

#include <QRegularExpression>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/recordset.h"
#include "core/db/sqlquote.h"
#include "core/platform/messages.h"
#include "shop/record_text.h"
#include "shop/store_record.h"
#include "core/values/numbers.h"

namespace brex::shop {

namespace {

// A column counts as present when it is stored, not Null and, for a text, not empty.
bool present(const db::Value &v)
{
    if (db::isNull(v))
        return false;
    // An empty text counts as absent, so the form keeps its default. A stored number 0 is present.
    return v.typeId() != QMetaType::QString || !v.toString().isEmpty();
}

// The whole value of a number column (or of a text column holding digits), as the old runtime read it.
qint16 whole(const db::Value &v)
{
    // Null reads as 0, so an absent option column reads like its code 0. A stored number is
    // converted directly; a text goes through leadingNumber first.
    if (db::isNull(v))
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && v.typeId() != QMetaType::QString)
        return toInt16(d);
    return toInt16(leadingNumber(v.toString()));
}

// A whole number typed in a box: digits only, blanks around allowed, within [0, max].
bool wholeNumber(const QString &boxText, qint64 max, qint64 *out)
{
    // One to ten digits after trimming, with no sign, decimal point or separator. Ten digits
    // always fit in qint64, so toLongLong cannot overflow before the max check. " 25 " gives 25.
    // With max 65535, "70000" is refused, and so are "-1" and "2,5".
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    const QString t = boxText.trimmed();
    if (!digits.match(t).hasMatch())
        return false;
    const qint64 n = t.toLongLong();
    if (n > max)
        return false;
    *out = n;
    return true;
}

QString recordQuery(qint32 codcli)
{
    return QStringLiteral("SELECT * FROM clienti WHERE codcliente = ") + db::sqlNumber(codcli);
}

} // namespace

// Every row of listini as a code and description pair, ordered by code.
QList<PriceList> priceLists(const QString &perdat)
{
    db::DataSource data;
    data.setDatabaseName(perdat);
    data.setRecordSource(QStringLiteral("SELECT * FROM listini ORDER BY [codlis]"));
    data.refresh();
    QList<PriceList> rows;
    for (int r = 0; r < data.rowCount(); ++r)
        rows.append({fieldText(data.value(r, QStringLiteral("codlis"))),
                     fieldText(data.value(r, QStringLiteral("dsclistino")))});
    return rows;
}

void pickTerminal(Parneg &pn, const QString &key)
{
    // The key is stored padded to kTerminalKeyWidth, as cc holds it: pickTerminal(pn, "DLWCE")
    // leaves "DLWCE" followed by five blanks.
    pn.tipter = store::paddedKey(key);
}

void pickRicerca(Parneg &pn, int modric)
{
    pn.modric = qint16(modric);
}

void pickFtp(Parneg &pn, int modftp)
{
    pn.modftp = qint16(modftp);
}

void pickScarico(Parneg &pn, bool rar)
{
    // "R" for RAR archives and a single blank for text files, one character each, as the
    // tiposcarico column holds them.
    pn.tipsca = rar ? QStringLiteral("R") : QStringLiteral(" ");
}

void pickPriceList(Parneg &pn, const QString &codlis)
{
    // At most two characters, the width of listino.
    pn.lisatt = codlis.left(2);
}

bool loadStoreForm(const QString &perdat, Parneg &pn, StoreForm &form, StoreEditValues &values)
{
    // The form is reset and codcli set to the store's key before reading. Columns that are absent
    // therefore leave the form's defaults, and a later save targets row 1.
    form = StoreForm{};
    pn.codcli = 1;

    auto database = db::Database::open(perdat);
    db::Recordset rs = database->openTable(QStringLiteral("clienti"));
    rs.setIndex(QStringLiteral("primary"));
    rs.seek(QStringLiteral("="), db::Value(pn.codcli));
    // With no row the form is empty and only codcli has changed in pn; all other settings keep
    // their earlier values.
    if (rs.noMatch())
        return false;
    auto field = [&rs](const char *name) { return rs.field(QLatin1String(name)); };

    form.desclw = linesFromRecord(fieldText(field("dsccliente")));

    const std::pair<QString *, const char *> boxes[] = {
        {&form.indirw, "indirizzo"}, {&form.cittaw, "citta"},   {&form.codfiw, "codfis"},
        {&form.naziow, "nazione"},   {&form.pivaw, "piva"},     {&form.capw, "cap"},
        {&form.provw, "provincia"},  {&form.tel1w, "telefono1"}, {&form.tel2w, "telefono2"},
        {&form.faxw, "fax"},         {&form.smtpw, "smtp"},
    };
    // Each box is overwritten only when its column is present; otherwise it keeps the default from
    // the reset above.
    for (const auto &[box, column] : boxes)
        if (const db::Value v = field(column); present(v))
            *box = fieldText(v);

    // Download kind: the stored letter is kept as it is; only "R" ticks "Rar".
    if (const db::Value v = field("tiposcarico"); present(v))
        pn.tipsca = fieldText(v).left(1);
    // When the column is empty, tipsca keeps what an earlier load or pick left in it, and that
    // value decides the tick.
    if (pn.tipsca == QStringLiteral("R")) {
        form.rar = true;
        pickScarico(pn, true);
    }

    // Bar-code type: an empty or missing value is "13"; a code of no option ticks none and is kept.
    values.tipbar = store::barcodeType(fieldText(field("tipobarcode")));
    if (values.tipbar == QStringLiteral("13") || values.tipbar == QStringLiteral("39")
        || values.tipbar == QStringLiteral("3B"))
        form.barcode = values.tipbar;

    if (const db::Value v = field("arro"); present(v)) {
        pn.modric = whole(v);
        // A stored 1 picks Libera. Any other present value picks ComeListino, whether it is 2 or
        // not, and pickRicerca writes the choice back so modric agrees with the form.
        form.ricerca = pn.modric == store::arro::Libera ? store::arro::Libera : store::arro::ComeListino;
        pickRicerca(pn, form.ricerca);
    }

    if (const db::Value v = field("cc"); present(v)) {
        const QString stored = fieldText(v);
        const store::TerminalType *type = store::terminalTypeFor(stored);
        // XXXXX is recognised but has no option: the setting takes its padded key and no option is
        // ticked. NOLVE is not recognised, so it goes to the else branch.
        if (type && type->recognised) {
            pickTerminal(pn, QLatin1String(type->key));
            if (*type->option)
                form.terminal = QLatin1String(type->key);
        } else {
            // A key the window offers no option for (NOLVE or one unknown here) ticks nothing. The setting
            // takes the stored key, so a save without a new choice writes it back unchanged even when an
            // option was picked and abandoned earlier in this run.
            pn.tipter = stored;
        }
    }

    const std::pair<QString *, const char *> more[] = {
        {&form.codclw, "codfat"}, {&form.Distriw, "distri"}, {&form.postadw, "postad"}, {&form.postamw, "postam"},
        {&form.serverw, "server"}, {&form.passmw, "passm"},  {&form.quaw, "qua"},       {&form.Riferw, "riferi"},
    };
    for (const auto &[box, column] : more)
        if (const db::Value v = field(column); present(v))
            *box = fieldText(v);

    // Ticks only when the value reads as exactly 1. vara and tipodivu are text columns, so a
    // stored "1" is read through whole.
    if (const db::Value v = field("bofa"); present(v))
        form.stant = whole(v) == 1;
    if (const db::Value v = field("vara"); present(v))
        form.vara = whole(v) == 1;
    if (const db::Value v = field("tipodivu"); present(v))
        form.nuovoT = whole(v) == 1;

    // A Null cedi reads as 0 through whole, so a record without it shows "0", Singolo.
    form.cediw = whole(field("cedi")) == store::cedi::Multi ? QStringLiteral("1") : QStringLiteral("0");

    if (const db::Value v = field("iper"); present(v)) {
        pn.modftp = whole(v);
        // Any non-zero iper counts as Batch, and pickFtp normalises modftp to 0 or 1.
        form.ftp = pn.modftp != 0 ? store::iper::Batch : store::iper::Interattivo;
        pickFtp(pn, form.ftp);
    }

    if (const db::Value v = field("cash"); present(v)) {
        const qint16 cash = whole(v);
        // Any other stored value leaves form.invio at its default from the reset.
        if (cash == store::cash::Automatico || cash == store::cash::Outlook || cash == store::cash::MailSend)
            form.invio = cash;
    }

    if (const db::Value v = field("listino"); present(v)) {
        pickPriceList(pn, fieldText(v));
        // The code is looked up through the codlis index. When it is not found, the setting keeps
        // the code, but the form's listino code and text stay empty.
        db::Recordset lists = database->openTable(QStringLiteral("listini"));
        lists.setIndex(QStringLiteral("codlis"));
        lists.seek(QStringLiteral("="), db::Value(pn.lisatt.str()));
        if (!lists.noMatch()) {
            form.listinoCode = fieldText(lists.field(QStringLiteral("codlis")));
            form.listinoText = fieldText(lists.field(QStringLiteral("dsclistino")));
        }
    }

    // A zero or absent payment code leaves values.codpag as the caller passed it.
    if (const db::Value v = field("codpagamento"); present(v) && whole(v) != 0)
        values.codpag = whole(v);
    return true;
}

StoreSaveResult saveStoreForm(const QString &perdat, Parneg &pn, const StoreForm &form,
                              const StoreEditValues &values)
{
    StoreSaveResult result;
    // The checks run in order: name, port, then quantity. The first one that fails returns its
    // message and the name of its box with written false, before the database is opened.
    if (form.desclw.isEmpty()) {
        result.message = QString::fromUtf8(kEmptyStoreNameText);
        result.box = QStringLiteral("desclw");
        return result;
    }
    // The port and the largest quantity are number columns: a text that is not a whole number is refused
    // here, before anything is written, rather than failing half-way through the row.
    qint64 smtp = 0;
    // An empty box is allowed: smtp stays 0, the transmission's default port, and 0 is what gets
    // written.
    if (!form.smtpw.isEmpty() && !wholeNumber(form.smtpw, 65535, &smtp)) {
        result.message = QString::fromUtf8(kBadSmtpPortText);
        result.box = QStringLiteral("smtpw");
        return result;
    }
    qint64 qua = 0;
    // The bound is the largest signed 32-bit value. An empty box writes 0, which means no limit.
    if (!form.quaw.isEmpty() && !wholeNumber(form.quaw, 2147483647, &qua)) {
        result.message = QString::fromUtf8(kBadMaxQuantityText);
        result.box = QStringLiteral("quaw");
        return result;
    }

    db::DataSource data;
    data.setDatabaseName(perdat);
    data.setRecordSource(recordQuery(pn.codcli));
    data.refresh();
    data.findFirst(QStringLiteral("codcliente = ") + db::sqlNumber(pn.codcli) + QLatin1Char(' '));
    // When no row has codcli, a new one is added with its key set. Otherwise the existing row is
    // edited in place.
    const bool adding = data.noMatch() || data.currentRow() < 0;
    if (adding) {
        data.addNew();
        data.setField(QStringLiteral("codcliente"), pn.codcli);
    } else {
        data.edit();
    }

    try {
        auto set = [&data](const char *column, const db::Value &v) { data.setField(QLatin1String(column), v); };
        set("dsccliente", linesForRecord(form.desclw));
        set("codfis", form.codfiw);
        set("piva", form.pivaw);
        set("indirizzo", form.indirw);
        set("cap", form.capw);
        set("citta", form.cittaw);
        set("provincia", form.provw);
        set("nazione", form.naziow);
        set("telefono1", form.tel1w);
        set("telefono2", form.tel2w);
        set("fax", form.faxw);
        set("postad", form.postadw);
        set("server", form.serverw);
        set("postam", form.postamw);

        set("cc", storedText(pn.tipter));
        set("codpagamento", values.codpag);
        set("passm", form.passmw);

        // riferi, distri and codfat are written only when their box has text. On an existing row,
        // an emptied box leaves the stored value untouched.
        if (!form.Riferw.isEmpty())
            set("riferi", form.Riferw);
        set("listino", storedText(pn.lisatt));
        if (!form.Distriw.isEmpty())
            set("distri", form.Distriw);
        if (!form.codclw.isEmpty())
            set("codfat", form.codclw);

        // A new row saved before "Multi" or "Sing." was ticked: "Sing.", which the window shows for it next.
        set("cedi", form.cediw == QStringLiteral("1") ? store::cedi::Multi : store::cedi::Singolo);
        set("arro", pn.modric);

        set("smtp", smtp);
        set("iper", pn.modftp);
        set("super", 0);
        set("superette", 0);

        set("bofa", form.stant ? 1 : 0);
        set("tiposcarico", storedText(pn.tipsca));
        set("vara", form.vara ? QStringLiteral("1") : QStringLiteral("0"));
        set("tipodivu", form.nuovoT ? QStringLiteral("1") : QStringLiteral("0"));
        set("qua", qua);
        set("tipobarcode", values.tipbar);

        // Any choice other than Outlook or MailSend is written as Automatico (0).
        int cash = store::cash::Automatico;
        if (form.invio == store::cash::Outlook)
            cash = store::cash::Outlook;
        else if (form.invio == store::cash::MailSend)
            cash = store::cash::MailSend;
        set("cash", cash);

        // The update sits inside the try, so a value the engine refuses reaches the handlers
        // below, which cancel the pending edit.
        data.update();
    } catch (const db::DbError &e) {
        // The pending add or edit is cancelled before the error goes on. A message that quotes the
        // password is replaced by a generic one that does not contain it.
        data.cancelUpdate();
        // The database's explanation may quote the refused value: the mail password is never shown.
        if (!form.passmw.isEmpty() && e.text().contains(form.passmw))
            throw db::DbError(QStringLiteral("La password della posta non può essere registrata."), e.file());
        throw;
    } catch (...) {
        data.cancelUpdate();
        throw;
    }

    // The port setting changes only after a successful write. An empty port box makes it 0.
    pn.porsmt = qint32(smtp);
    result.written = true;
    return result;
}

} // namespace brex::shop
