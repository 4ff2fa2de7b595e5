// Header records: DATANORM 5 as ";" fields, DATANORM 4 in fixed columns.
#include "catalog/DatanormModel.h"
#include "catalog/DnFields.h"
#include "catalog/DnHeader.h"
#include "catalog/DnText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QStringView PartSeparator = u" · ";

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
    if (line.startsWith(u"V;")) {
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

        const QStringView currency = FieldView(f, 4);
        if (!currency.isEmpty())
            Waehrung = currency.toString();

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
        return;
    }

    info.Format = dfDN4;

    // Columns 3-8: day, month and two-digit year.
    if (line.size() >= 8) {
        const QStringView date = line.sliced(2, 6);
        int n = 0;
        if (ParseInt32(date, n) && n >= 0) {
            QString d;
            d.reserve(10);
            d.append(date.sliced(0, 2)).append(u'.').append(date.sliced(2, 2)).append(u".20");
            d.append(date.sliced(4, 2));
            info.Datum = std::move(d);
        }
    }

    // Columns 9-123 hold the information text, 126-128 the currency, when the line is that long.
    QStringView text;
    if (RightTrimCtl(line).size() >= 128) {
        const QStringView currency = TrimCtl(line.sliced(125, 3));
        if (!currency.isEmpty())
            Waehrung = currency.toString();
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
