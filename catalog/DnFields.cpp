#include "catalog/DnFields.h"

#include "catalog/DnText.h"

using namespace Qt::Literals::StringLiterals;

void SplitFields(QStringView line, TDnFields &fields)
{
    // Fields are short: a plain scan beats a search call per field.
    fields.clear();
    const QChar *const begin = line.data();
    const QChar *const end = begin + line.size();
    const QChar *start = begin;
    for (const QChar *p = begin; p != end; ++p) {
        if (p->unicode() == u';') {
            fields.append(QStringView(start, p));
            start = p + 1;
        }
    }
    fields.append(QStringView(start, end));
}

QStringView RawField(const TDnFields &fields, qsizetype index) noexcept
{
    return index >= 0 && index < fields.size() ? fields[index] : QStringView();
}

QStringView FieldView(const TDnFields &fields, qsizetype index) noexcept
{
    return TrimCtl(RawField(fields, index));
}

QString FieldAt(const TDnFields &fields, qsizetype index)
{
    return FieldView(fields, index).toString();
}

bool ParsePrice(QStringView text, double &value) noexcept
{
    value = 0;
    const QStringView t = TrimCtl(text);
    if (t.isEmpty())
        return false;
    if (t.contains(u',') || t.contains(u'.')) {
        QVarLengthArray<QChar, 32> buf(t.begin(), t.end());
        for (QChar &c : buf)
            if (c == u',')
                c = u'.';
        return ParseDecimal(QStringView(buf.data(), buf.size()), value);
    }
    std::int64_t whole = 0;
    if (!ParseInt64(t, whole))
        return false;
    value = double(whole) / 100.0;
    return true;
}

bool ParseRabatt(QStringView kindText, QStringView valueText, TDnRabatt &r)
{
    r = TDnRabatt();
    r.Kz = ToIntDef(TrimCtl(kindText), 0);
    bool ok = (r.Kz == 1 || r.Kz == 2 || r.Kz == 3) && ParsePrice(valueText, r.Wert);
    if (ok && r.Kz == 2 && !valueText.contains(u',') && !valueText.contains(u'.'))
        r.Wert /= 10; // a whole-number factor has three implied decimals
    if (ok && r.Kz == 2 && r.Wert <= 0)
        ok = false;
    return ok;
}

int PriceUnitFactor(QStringView code, TDnFormat format) noexcept
{
    const int n = ToIntDef(TrimCtl(code), 0);
    if (format == dfDN5) {
        switch (n) {
        case 10:
            return 10;
        case 2:
        case 100:
            return 100;
        case 3:
        case 1000:
            return 1000;
        default:
            return 1;
        }
    }
    switch (n) {
    case 1:
        return 10;
    case 2:
        return 100;
    case 3:
        return 1000;
    default:
        return 1;
    }
}

bool IsKurztextSplit(QStringView k1, QStringView k2) noexcept
{
    return RightTrimCtl(k1).size() >= 40 && !k2.isEmpty() && k2[0] != u' ';
}

void LagerText(TDnArticle &a)
{
    if (a.Lager == u"1"_s)
        a.Lager = u"Lagerartikel"_s;
    else if (a.Lager == u"2"_s)
        a.Lager = u"Bestellartikel"_s;
}

void SetField(TDnRecordContext &ctx, QString &target, qsizetype index)
{
    if (ctx.Mode == u'A' && ctx.Raw(index).isEmpty())
        return;
    target = ctx.FieldStr(index);
}

void SetFieldShared(TDnRecordContext &ctx, QString &target, qsizetype index)
{
    if (ctx.Mode == u'A' && ctx.Raw(index).isEmpty())
        return;
    target = ctx.FieldShared(index);
}

void SetFieldRecent(TDnRecordContext &ctx, QString &target, qsizetype index)
{
    if (ctx.Mode == u'A' && ctx.Raw(index).isEmpty())
        return;
    target = ctx.FieldRecent(index);
}

void SetFieldNoZero(TDnRecordContext &ctx, QString &target, qsizetype index)
{
    SetFieldShared(ctx, target, index);
    if (target == u"0"_s)
        target.clear();
}

QString FieldOrOne(const TDnRecordContext &ctx, qsizetype index)
{
    const QStringView f = ctx.Field(index);
    return f.isEmpty() ? u"1"_s : f.toString();
}

void AddArtRabatt(TDnRecordContext &ctx, QStringView kindText, QStringView valueText)
{
    TDnRabatt r;
    if (ParseRabatt(kindText, valueText, r))
        ctx.Rabatte.append(r);
}
