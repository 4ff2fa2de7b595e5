// Derived values of an article: discounts, group texts, purchase price, image name and a readable
// unit name.
#include "catalog/DatanormModel.h"
#include "catalog/DnQueries.h"
#include "catalog/DnText.h"

#include <QSet>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

using TUnitTable = QHash<QString, QString>;

// UN/ECE unit codes.
const TUnitTable &UnitCodes()
{
    static const TUnitTable table = [] {
        TUnitTable t;
        const auto add = [&t](std::initializer_list<const char16_t *> codes, const QString &name) {
            for (const char16_t *code : codes)
                t.insert(QString::fromUtf16(code), name);
        };
        add({u"PCE", u"H87", u"C62", u"EA", u"NAR"}, u"Stück"_s);
        add({u"PR", u"NPR"}, u"Paar"_s);
        add({u"SET"}, u"Satz"_s);
        add({u"DZN"}, u"Dutzend"_s);
        add({u"STG"}, u"Stange"_s);
        add({u"MMT"}, u"mm"_s);
        add({u"CMT"}, u"cm"_s);
        add({u"DMT"}, u"dm"_s);
        add({u"MTR"}, u"m"_s);
        add({u"KMT"}, u"km"_s);
        add({u"LM"}, u"lfm"_s);
        add({u"CMK"}, u"cm²"_s);
        add({u"DMK"}, u"dm²"_s);
        add({u"MTK"}, u"m²"_s);
        add({u"CMQ"}, u"cm³"_s);
        add({u"DMQ"}, u"dm³"_s);
        add({u"MTQ"}, u"m³"_s);
        add({u"MLT"}, u"ml"_s);
        add({u"CLT"}, u"cl"_s);
        add({u"DLT"}, u"dl"_s);
        add({u"LTR"}, u"l"_s);
        add({u"HLT"}, u"hl"_s);
        add({u"MGM"}, u"mg"_s);
        add({u"GRM"}, u"g"_s);
        add({u"KGM"}, u"kg"_s);
        add({u"TNE"}, u"t"_s);
        add({u"MIN"}, u"Min"_s);
        add({u"HUR"}, u"Std"_s);
        add({u"DAY"}, u"Tag"_s);
        add({u"WEE"}, u"Woche"_s);
        add({u"MON"}, u"Monat"_s);
        add({u"ANN"}, u"Jahr"_s);
        add({u"KWH"}, u"kWh"_s);
        add({u"KWT"}, u"kW"_s);
        add({u"PK"}, u"Pck"_s);
        add({u"PA"}, u"Paket"_s);
        add({u"RO"}, u"Rolle"_s);
        add({u"BX", u"CT"}, u"Karton"_s);
        return t;
    }();
    return table;
}

// Codes only DATANORM 5 catalogs use.
const TUnitTable &UnitCodesDN5()
{
    static const TUnitTable table = {
        {u"BG"_s, u"Beutel"_s}, {u"BO"_s, u"Flasche"_s}, {u"CA"_s, u"Dose"_s}, {u"TU"_s, u"Tube"_s},
        {u"SA"_s, u"Sack"_s},   {u"PF"_s, u"Palette"_s}, {u"BE"_s, u"Bund"_s}, {u"DR"_s, u"Fass"_s},
    };
    return table;
}

// Free-text abbreviations, upper-cased.
const TUnitTable &UnitAbbreviations()
{
    static const TUnitTable table = [] {
        TUnitTable t;
        const auto add = [&t](std::initializer_list<const char16_t *> codes, const QString &name) {
            for (const char16_t *code : codes)
                t.insert(QString::fromUtf16(code), name);
        };
        add({u"ST", u"STK", u"STCK", u"STÜCK", u"STUECK", u"STCKS"}, u"Stück"_s);
        add({u"M", u"MTR"}, u"m"_s);
        add({u"LFM", u"LFDM", u"LM"}, u"lfm"_s);
        add({u"M2", u"QM", u"M²"}, u"m²"_s);
        add({u"M3", u"CBM", u"M³"}, u"m³"_s);
        add({u"L", u"LT", u"LTR"}, u"l"_s);
        add({u"KG"}, u"kg"_s);
        add({u"GR"}, u"g"_s);
        add({u"PAA", u"PAAR"}, u"Paar"_s);
        add({u"SATZ", u"STZ", u"SAZ"}, u"Satz"_s);
        add({u"RL", u"RO", u"ROL", u"ROLLE"}, u"Rolle"_s);
        add({u"PK", u"PCK", u"PAK"}, u"Pck"_s);
        add({u"DS", u"DOS"}, u"Dose"_s);
        add({u"FL"}, u"Flasche"_s);
        add({u"EIM"}, u"Eimer"_s);
        add({u"TUB"}, u"Tube"_s);
        add({u"BTL"}, u"Beutel"_s);
        add({u"KT", u"KAR"}, u"Karton"_s);
        add({u"SCK", u"SACK"}, u"Sack"_s);
        add({u"PAL"}, u"Palette"_s);
        add({u"GEB"}, u"Gebinde"_s);
        add({u"ETU"}, u"Etui"_s);
        return t;
    }();
    return table;
}

bool HasAsciiLower(QStringView s) noexcept
{
    for (QChar c : s)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            return true;
    return false;
}

__extension__ typedef __int128 TInt128;

// A decimal n / 10^scale, computed without rounding.
struct TExactDecimal
{
    TInt128 N = 0;
    int Scale = 0;
};

bool Pow10(int k, TInt128 &r)
{
    if (k < 0 || k > 38)
        return false;
    r = 1;
    while (k-- > 0)
        r *= 10;
    return true;
}

// The decimal that v stands for (its shortest round-trip form).
bool ToExact(double v, TExactDecimal &d)
{
    std::int64_t digits = 0;
    int exponent = 0;
    if (!ShortestDecimal(v, digits, exponent))
        return false;
    TInt128 p10 = 1;
    if (!Pow10(exponent < 0 ? 0 : exponent, p10))
        return false;
    d.Scale = exponent < 0 ? -exponent : 0;
    return !__builtin_mul_overflow(TInt128(digits), p10, &d.N);
}

// The cent formula, trunc(price × 100 + 0.5), on the exact decimal product of the list price and
// the discounts; a negative price (a discount over 100 %) keeps its truncating step. False when
// the values have more digits than 128 bits hold.
bool DecimalCents(double liste, const QList<TDnRabatt> &discounts, TInt128 &cents)
{
    TExactDecimal price;
    if (!ToExact(liste, price))
        return false;
    for (const TDnRabatt &r : discounts) {
        if (r.Kz < 1 || r.Kz > 3)
            continue;
        TExactDecimal w;
        if (!ToExact(r.Wert, w))
            return false;
        if (r.Kz != 2) {
            // 1 ∓ w/100 as (10^(scale+2) ∓ n) / 10^(scale+2)
            TInt128 one = 0;
            w.Scale += 2;
            if (!Pow10(w.Scale, one) || __builtin_add_overflow(one, r.Kz == 1 ? -w.N : w.N, &w.N))
                return false;
        }
        price.Scale += w.Scale;
        if (__builtin_mul_overflow(price.N, w.N, &price.N))
            return false;
    }
    TInt128 d = 1;
    if (price.Scale <= 2) {
        return Pow10(2 - price.Scale, d) && !__builtin_mul_overflow(price.N, d, &cents);
    }
    // trunc(N / d + 0.5) = trunc((2N + d) / 2d), the division truncating like trunc
    TInt128 twice = 0, num = 0, den = 0;
    if (!Pow10(price.Scale - 2, d) || __builtin_mul_overflow(price.N, TInt128(2), &twice) ||
        __builtin_add_overflow(twice, d, &num) || __builtin_mul_overflow(d, TInt128(2), &den))
        return false;
    cents = num / den;
    return true;
}

} // namespace

QString UnitCodeName(const QString &code, bool dn5)
{
    const QString c = AsciiUpper(TrimCtl(code));
    if (c.isEmpty())
        return {};
    const auto it = UnitCodes().constFind(c);
    if (it != UnitCodes().constEnd())
        return (c.size() > 2 || dn5) ? *it : QString();
    if (dn5)
        return UnitCodesDN5().value(c);
    return {};
}

QString TDnCatalog::Einheit(const TDnArticle &a) const
{
    if (!HasAsciiLower(a.ME)) {
        QString name = UnitCodeName(a.ME, Format == dfDN5);
        if (!name.isEmpty())
            return name;
    }
    // Free text such as "Stk." or "Stück": full Unicode upper case, so that "ü" meets "Ü".
    QString upper = TrimCtl(a.ME).toString().toUpper();
    qsizetype n = upper.size();
    while (n > 0 && upper[n - 1] == u'.')
        --n;
    upper.truncate(n);
    const auto it = UnitAbbreviations().constFind(upper);
    if (it != UnitAbbreviations().constEnd())
        return *it;
    return a.ME;
}

QList<TDnRabatt> TDnCatalog::Rabatte(const TDnArticle &a) const
{
    if (!a.ArtRabatt.isEmpty())
        return a.ArtRabatt;
    TDnRabatt r;
    if (FindRabatt(a, r))
        return {r};
    return {};
}

bool TDnCatalog::FindRabatt(const TDnArticle &a, TDnRabatt &r) const
{
    if (!a.RabGr.isEmpty()) {
        const auto it = FRabatt.constFind(a.RabGr);
        if (it != FRabatt.constEnd()) {
            r = *it;
            return true;
        }
    }
    r = TDnRabatt();
    return false;
}

QString TDnCatalog::HWGText(const TDnArticle &a) const
{
    if (a.HWG.isEmpty())
        return {};
    return FHWG.value(a.HWG);
}

QString TDnCatalog::WGText(const TDnArticle &a) const
{
    if (a.WG.isEmpty())
        return {};
    auto it = FWG.constFind(a.HWG + u'|' + a.WG);
    if (it != FWG.constEnd())
        return *it;
    it = FWG.constFind(u'|' + a.WG);
    if (it != FWG.constEnd())
        return *it;
    return FHWG.value(a.WG);
}

bool TDnCatalog::Einkaufspreis(const TDnArticle &a, double &price) const
{
    price = 0;
    if (a.HasNetto && (a.LastPK == 2 || !a.HasListe)) {
        price = a.Nettopreis;
        return true;
    }
    if (!a.HasListe)
        return false;
    const QList<TDnRabatt> discounts = Rabatte(a);
    if (discounts.isEmpty())
        return false;
    // Each step in 80-bit extended precision, stored back as a double. Alongside, a bound on how
    // far those steps can stray from the decimal computation, in units of 2^-53 of the price: one
    // per value read and per step stored, plus a percentage's error magnified in 1 ∓ value/100
    // (large close to 100 %).
    double p = a.Listenpreis;
    long double noise = 1;
    for (const TDnRabatt &r : discounts) {
        const long double w = r.Wert;
        switch (r.Kz) {
        case 1:
        case 3: {
            const long double f = r.Kz == 1 ? 1.0L - w / 100.0L : 1.0L + w / 100.0L;
            p = double(static_cast<long double>(p) * f);
            noise += std::fabs(w) <= 50 ? 2 : 1 + std::fabs(w / 100.0L / f);
            break;
        }
        case 2:
            p = double(static_cast<long double>(p) * w);
            noise += 2;
            break;
        default:
            break;
        }
    }
    const long double x = static_cast<long double>(p) * 100.0L;
    const long double cents = std::trunc(x + 0.5L);
    price = double(cents / 100.0L);
    // The cent is decided on the decimal value the file gives, where the binary one cannot be
    // trusted: within the bound (with room to spare) of a half cent, as 2.15 × 0.7 = 1.505 lies
    // just below it in binary. Everywhere else the binary steps round the same way.
    const long double toHalf = 0.5L - std::fabs(std::fabs(x + 0.5L - cents) - 0.5L);
    if (!(toHalf > std::fabs(x) * noise * 0x1p-50L)) {
        TInt128 exact = 0;
        if (DecimalCents(a.Listenpreis, discounts, exact))
            price = double(static_cast<long double>(exact) / 100.0L);
    }
    return true;
}

QString TDnCatalog::BildName(const TDnArticle &a) const
{
    if (a.BildKey.isEmpty())
        return {};
    return FBilder.value(a.BildKey);
}

QString TDnCatalog::FormatName() const
{
    switch (Format) {
    case dfDN4:
        return u"DATANORM 4"_s;
    case dfDN5:
        return u"DATANORM 5"_s;
    default:
        return u"DATANORM"_s;
    }
}

int TDnCatalog::CountWG() const
{
    // A group listed under a main group is also kept under "|" + group for the look-up without
    // its main group; that key is the same group and is not counted again. A "|" + group key
    // counts only when no main group lists that group. The split of a key into main group and
    // group is not kept, so every "|" after the first character may end the main group.
    QSet<QStringView> underMain;
    qsizetype groups = 0;
    for (auto it = FWG.keyBegin(); it != FWG.keyEnd(); ++it) {
        const QStringView key = *it;
        if (key.startsWith(u'|'))
            continue;
        ++groups;
        for (qsizetype i = key.indexOf(u'|', 1); i > 0; i = key.indexOf(u'|', i + 1))
            underMain.insert(key.sliced(i));
    }
    for (auto it = FWG.keyBegin(); it != FWG.keyEnd(); ++it)
        if (it->startsWith(u'|') && !underMain.contains(QStringView(*it)))
            ++groups;
    return int(FHWG.size() + groups);
}

int TDnCatalog::CountRabatt() const
{
    return int(FRabatt.size());
}
