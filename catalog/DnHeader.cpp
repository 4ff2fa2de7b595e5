// Header records: DATANORM 5 as ";" fields, DATANORM 4 in fixed columns.
#include "catalog/DatanormModel.h"
#include "catalog/DnFields.h"
#include "catalog/DnHeader.h"
#include "catalog/DnText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QStringView PartSeparator = u" · ";

// DATANORM 5: ";" fields.
void ReadHeaderDN5(QStringView line, TDnSourceInfo &info, QString &currency)
{
    info.Format = dfDN5;
    TDnFields f;
    SplitFields(line, f);

    // Delivered as YYYYMMDD; anything else is kept as it stands.
    const QStringView date = FieldView(f, 3);
    if (date.size() == 8) {
        QString d;
        d.reserve(10);
        d.append(date.sliced(6, 2)).append(u'.').append(date.sliced(4, 2)).append(u'.');
        d.append(date.sliced(0, 4));
        info.Datum = std::move(d);
    } else {
        info.Datum = date.toString();
    }

    const QStringView named = FieldView(f, 4);
    if (!named.isEmpty())
        currency = named.toString();

    QStringView supplier = FieldView(f, 8);
    if (supplier.isEmpty())
        supplier = FieldView(f, 7);
    info.Lieferant = supplier.toString();

    const QStringView info1 = FieldView(f, 5);
    const QStringView info2 = FieldView(f, 6);
    QString text = info1.toString();
    if (!info2.isEmpty() && info2 != info1) {
        if (!text.isEmpty())
            text.append(PartSeparator);
        text.append(info2);
    }
    info.Info = std::move(text);
}

// The six date characters (day, month, two-digit year) read as a whole number of 0 or more;
// leading blanks are allowed, as in " 10124" for 1 January 2024.
bool IsDn4Date(QStringView date)
{
    qsizetype i = 0;
    while (i < date.size() && date[i] == u' ')
        ++i;
    int n = 0;
    return ParseInt32(date.sliced(i), n) && n >= 0;
}

// DATANORM 4: fixed columns.
void ReadHeaderDN4(QStringView line, TDnSourceInfo &info, QString &currency)
{
    info.Format = dfDN4;

    // Columns 3-8: day, month and two-digit year, formatted as they stand. The century follows
    // the usual pivot: 69-99 are the 1900s, 00-68 the 2000s.
    if (line.size() >= 8) {
        const QStringView date = line.sliced(2, 6);
        if (IsDn4Date(date)) {
            // The number ends in digits, and a blank or sign sorts below "0": only "69" to "99"
            // compare at least "69".
            const QStringView year = date.sliced(4, 2);
            const bool nineteen = year >= u"69";
            QString d;
            d.reserve(10);
            d.append(date.sliced(0, 2)).append(u'.').append(date.sliced(2, 2));
            d.append(nineteen ? u".19" : u".20").append(year);
            info.Datum = std::move(d);
        }
    }

    // Columns 9-123 hold the information text, 126-128 the currency, when the line is that long.
    QStringView text;
    if (RightTrimCtl(line).size() >= 128) {
        const QStringView named = TrimCtl(line.sliced(125, 3));
        if (!named.isEmpty())
            currency = named.toString();
        text = line.sliced(8, 115);
    } else if (line.size() > 8) {
        text = line.sliced(8);
    }
    info.Info = JoinSpacedParts(text);
    if (!info.Info.isEmpty()) {
        const qsizetype sep = info.Info.indexOf(PartSeparator);
        info.Lieferant = sep < 0 ? info.Info : info.Info.left(sep);
    }
}

} // namespace

QString JoinSpacedParts(QStringView text)
{
    QString out;
    qsizetype start = 0;
    for (;;) {
        const qsizetype gap = text.indexOf(u"   ", start);
        const QStringView piece =
            TrimCtl(gap < 0 ? text.sliced(start) : text.sliced(start, gap - start));
        if (!piece.isEmpty()) {
            if (!out.isEmpty())
                out.append(PartSeparator);
            out.append(piece);
        }
        if (gap < 0)
            return out;
        start = gap + 3;
    }
}

void TDnCatalog::ParseVorlauf(QStringView line, TDnSourceInfo &info)
{
    if (line.startsWith(u"V;"))
        ReadHeaderDN5(line, info, Waehrung);
    else
        ReadHeaderDN4(line, info, Waehrung);
}
