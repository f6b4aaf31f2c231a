/*
 * Turns one line of a terminal's readings file into zero or more Reading values, appended to the
 * caller's vector. Most parsers first cut or pad the line to the layout's record width;
 * parseLocated and parseBars take it whole. The code and quantity are then found at the layout's
 * fixed columns or by the line's content: semicolons, commas, a run of digits or the places of
 * "|". The parsers share no state, so a caller picks one per terminal and feeds it each line in
 * turn.
 */
#include "terminals/readers/records.h"

#include <QRegularExpression>

#include "core/values/numbers.h"
#include "core/values/textfile.h"

namespace brex::readers {

// Only space, tab and line feed are dropped; a carriage return stays, so a field ending in one is
// no code number.
QString withoutBlanks(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (QChar c : field)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            out += c;
    return out;
}

namespace {

// A positive width cuts or pads the line to exactly that many characters through fitLeft; zero or
// less leaves the line as it is.
QString recordOf(const QString &line, int width)
{
    return width > 0 ? fitLeft(line, width) : line;
}

// Only the ASCII digits 0-9 count.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool isCodeNumber(const QString &field)
{
    const QString digits = withoutBlanks(field);
    // A field of blanks only would pass the digit loop below with nothing to test, so it is
    // refused here.
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (!isDigit(c))
            return false;
    return true;
}

void parseFixed(const QString &line, const RecordLayout &layout, QVector<Reading> &out)
{
    const QString rec = recordOf(line, layout.record);
    // A slot of zero or less gives one reading per line with its record kept; zeroIsOne is applied
    // only in this case.
    if (layout.slot <= 0) {
        Reading r;
        r.record = rec;
        r.code = fixedField(rec, layout.codeColumn, layout.codeWidth);
        r.quantity = fieldNumber(fixedField(rec, layout.quantityColumn, layout.quantityWidth));
        if (layout.zeroIsOne && r.quantity == 0)
            r.quantity = 1;
        out.append(r);
        return;
    }
    // The quantity keeps the same distance from the code in every slot. With codeColumn 1,
    // quantityColumn 14 and slot 20, slots start at 1, 21 and 41, and the second slot's quantity
    // is read at column 34. Slot readings carry no record text.
    const int offset = layout.quantityColumn - layout.codeColumn;
    for (int start = layout.codeColumn; start <= rec.size(); start += layout.slot) {
        Reading r;
        r.quantity = fieldNumber(fixedField(rec, start + offset, layout.quantityWidth));
        // An empty slot (a terminal pads its last line) is no reading.
        if (r.quantity == 0)
            continue;
        r.code = fixedField(rec, start, layout.codeWidth);
        out.append(r);
    }
}

void parseSemicolon(const QString &line, const RecordLayout &layout, QVector<Reading> &out)
{
    const QString rec = recordOf(line, layout.record);
    if (rec.startsWith(QLatin1String("Codice")) || rec.trimmed().isEmpty())
        return;
    const QStringList fields = rec.split(QLatin1Char(';'));
    const QString code = fields.at(0);
    const QString digits = code.trimmed();
    // The trimmed code must be all digits with a value other than zero, so a code such as "000"
    // gives nothing.
    if (digits.isEmpty() || !isCodeNumber(digits) || fieldNumber(digits) == 0)
        return;
    Reading r;
    r.code = digits;
    // The field as written decides, blanks included: "0123456" (7 characters) is an article code.
    r.articleCode = code.size() <= 7;
    // Digits with at most one decimal part after "." or ","; "12,5" becomes 12.5 once the comma is
    // swapped, while "-1" or "1e3" leave the quantity 0 and mark it unread.
    static const QRegularExpression number(QStringLiteral("^[0-9]+([.,][0-9]+)?$"));
    const QString quantity = fields.size() > 1 ? fields.at(1).trimmed() : QString();
    if (number.match(quantity).hasMatch())
        r.quantity = fieldNumber(QString(quantity).replace(QLatin1Char(','), QLatin1Char('.')));
    else
        r.quantityUnread = true;
    out.append(r);
}

void parseLocated(const QString &line, const RecordLayout &layout, QVector<Reading> &out)
{
    // run counts consecutive digits; at the eighth the code starts seven characters back. In
    // "AB12345678" the eighth digit is at index 9, so p is 2 and the prefix is "AB".
    int run = 0;
    int p = -1; // 0-based start of the first run of eight digits
    for (int i = 0; i < line.size(); ++i) {
        run = isDigit(line.at(i)) ? run + 1 : 0;
        if (run == 8) {
            p = i - 7;
            break;
        }
    }
    Reading r;
    if (p < 0) {
        // No code in the line: its last 7 characters stand for one, so the reading is listed as not found.
        if (line.size() < 7)
            return;
        // The code is then the line's last 7 characters, the quantity stays 0 and the prefix is
        // everything before them.
        p = int(line.size()) - 7;
        r.code = line.mid(p);
    } else {
        r.code = line.mid(p, layout.codeWidth);
        r.quantity = fieldNumber(line.mid(p + layout.codeWidth, layout.quantityWidth));
    }
    r.prefix = line.left(p);
    out.append(r);
}

void parseEanAndArticle(const QString &line, const RecordLayout &layout, QVector<Reading> &out)
{
    Reading r;
    r.record = recordOf(line, layout.record);
    // The code is padded with blanks to codeWidth, so a field cut short by the record's end still
    // has its full width.
    r.code = fixedField(r.record, layout.codeColumn, layout.codeWidth).leftJustified(layout.codeWidth, QLatin1Char(' '));
    r.quantity = leadingNumber(fixedField(r.record, layout.quantityColumn, layout.quantityWidth));
    r.article = qint64(leadingNumber(fixedField(r.record, layout.articleColumn, layout.articleWidth)));
    out.append(r);
}

void parseKind(const QString &line, const RecordLayout &layout, QVector<Reading> &out)
{
    const QString rec = recordOf(line, layout.record);
    if (!rec.startsWith(layout.kind))
        return;
    Reading r;
    r.record = rec;
    r.code = fixedField(rec, layout.codeColumn, layout.codeWidth);
    r.quantity = layout.quantityWidth > 0 ? fieldNumber(fixedField(rec, layout.quantityColumn, layout.quantityWidth)) : 1;
    out.append(r);
}

void parseShortOrLongCode(const QString &line, const RecordLayout &layout, QVector<Reading> &out)
{
    Reading r;
    r.record = recordOf(line, layout.record);
    // Character 8 is index 7. A blank there gives a 7-character code; otherwise, including a
    // record of 7 characters or fewer, the first 12 characters are taken, or the whole record when
    // it is shorter.
    r.code = r.record.left(r.record.size() > 7 && r.record.at(7) == QLatin1Char(' ') ? 7 : 12);
    r.quantity = fieldNumber(fixedField(r.record, layout.quantityColumn, layout.quantityWidth));
    out.append(r);
}

void parseBars(const QString &line, const RecordLayout &, QVector<Reading> &out)
{
    // position is 1-based, and a position past the line's end is no bar, so a short line keeps the
    // earlier choices.
    const auto bar = [&line](int position) {
        return position <= line.size() && line.at(position - 1) == QLatin1Char('|');
    };
    Reading r;
    r.record = line;
    // The tests run in order and each match overwrites the choice before it: a line with bars at
    // both 18 and 24 takes characters 19-31.
    r.code = fixedField(line, 16, 13);
    if (bar(24))
        r.code = fixedField(line, 16, 8);
    if (bar(18))
        r.code = fixedField(line, 19, 13);
    QString quantity;
    if (bar(31))
        quantity = fixedField(line, 30, 1);
    if (bar(32))
        quantity = fixedField(line, 30, 2);
    if (bar(33))
        quantity = fixedField(line, 30, 3);
    if (bar(51))
        quantity = fixedField(line, 52, 5);
    r.quantity = fieldNumber(quantity);
    if (r.quantity == 0)
        r.quantity = 1;
    out.append(r);
}

void parseCommaFields(const QString &line, const RecordLayout &layout, QVector<Reading> &out)
{
    const QString rec = recordOf(line, layout.record);
    const qsizetype comma = rec.indexOf(QLatin1Char(','));
    if (comma < 0)
        return;
    Reading r;
    r.record = rec;
    // A line that starts with a comma still gives a reading, with an empty code.
    r.code = rec.left(comma);
    const QString rest = rec.mid(comma + 1);
    // The number stops at the next comma: a third field is never read.
    r.quantity = fieldNumber(layout.quantityWidth > 0 ? rest.left(layout.quantityWidth) : rest);
    if (layout.zeroIsOne && r.quantity == 0)
        r.quantity = 1;
    out.append(r);
}

} // namespace brex::readers
